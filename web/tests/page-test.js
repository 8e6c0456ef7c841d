// The page in a real browser, Debian's Chromium without a window, opened from its file: the
// calculator's fields, the messages, the filterbank's table, drawing and saved CSV against
// erbtable's, the address (a link's round trip, Back and Forward), the exports (SVG, PNG, the
// clipboard's TSV against erbtable's), the page at 390 px and 320 px, the text for screen
// readers, the npm package's calls in the browser bit for bit against the native library's, no
// request to the network, and a screenshot kept and checked not blank. Prints one line per check;
// exits 1 when any fails.
//
//   node page-test.js BUILD-WEB/web BUILD/erbtable [ARTIFACTS-DIR]
//
// BUILD/tests/web-sample, beside erbtable's folder, gives the native values.
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [pageDir, erbtable, artifactsArg] = process.argv.slice(2);
if (!pageDir || !erbtable) {
  console.error('usage: node page-test.js PAGE-DIR ERBTABLE [ARTIFACTS-DIR]');
  process.exit(2);
}
const artifacts = path.resolve(artifactsArg || path.join(__dirname, '..', 'artifacts'));
const pageUrl = `file://${path.resolve(pageDir, 'index.html')}`;
const browserPath = process.env.CHROMIUM || '/usr/bin/chromium';

let failures = 0;
function check(name, ok, detail) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${ok || detail === undefined ? '' : `: ${detail}`}`);
  failures += ok ? 0 : 1;
}

async function text(page, selector) {
  return page.$eval(selector, (e) => ('value' in e && e.tagName === 'INPUT' ? e.value : e.textContent));
}

async function typeInto(page, selector, word) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.press('Backspace');
  await page.type(selector, word);
}

// A digest of 32-bit words, every not-a-number taken as one: the page's values and the native
// library's compared without moving millions of them between the two. Runs in the page too.
function digest(words) {
  let h = 0x811c9dc5;
  for (let i = 0; i < words.length; ++i) {
    const w = (words[i] & 0x7fffffff) > 0x7f800000 ? 0x7fc00000 : words[i];
    h = Math.imul(h ^ w, 0x01000193) >>> 0;
  }
  return h;
}

// The filterbank's table as erbtable's CSV: its cells but the realised ERB's.
async function tableText(page) {
  return page.$$eval('#channels tr', (rows) => rows.map(
    (r) => Array.from(r.cells).filter((c) => !c.classList.contains('extra'))
      .map((c) => c.textContent).join(',')).join('\n') + '\n');
}

// A PNG (base64) decoded in the page: its size and how many colours a sample of its pixels has
// (at most 1000).
async function decodePng(page, png) {
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const seen = new Set();
    for (let i = 0; i < pixels.length && seen.size < 1000; i += 4 * 5) {
      seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    }
    return { width: image.width, height: image.height, colours: seen.size };
  }, png);
}

async function search(page) {
  return page.evaluate(() => window.location.search);
}

// Waits until file holds bytes that stop growing.
async function settled(file) {
  let last = -1;
  for (let i = 0; i < 100; ++i) {
    if (fs.existsSync(file)) {
      const size = fs.statSync(file).size;
      if (size === last && size > 0) {
        return true;
      }
      last = size;
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return false;
}

(async () => {
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'page-test-'));
  fs.mkdirSync(artifacts, { recursive: true });
  const args = ['--disable-gpu', '--no-first-run', '--no-default-browser-check'];
  if (process.getuid && process.getuid() === 0) {
    args.push('--no-sandbox'); // Chromium's sandbox does not run as root
  }
  const browser = await puppeteer.launch({ executablePath: browserPath, headless: true, args });
  try {
    const page = await browser.newPage();
    const remote = [];
    page.on('request', (request) => {
      if (!/^(file|data|blob):/.test(request.url())) {
        remote.push(request.url());
      }
    });
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    await page.setViewport({ width: 1000, height: 900 });
    await page.goto(pageUrl, { waitUntil: 'load' });
    await page.waitForSelector('body[data-ready="true"]', { timeout: 20000 });

    // The calculator.
    await typeInto(page, '#frequency', '1000');
    const line = await text(page, '#line');
    check('1000 Hz: the line bandcalc prints',
      line === 'Frequency 1000.0 Hz:  p = 30.19  ERB width = 132.49 Hz, ERB-Number is 15.59', line);
    check('1000 Hz: p, ERB width and ERB number in it',
      ['30.19', '132.49', '15.59'].every((v) => line.includes(v)), line);
    const exact = [await text(page, '#p'), await text(page, '#width'), await text(page, '#number')];
    check('1000 Hz: the exact values as erbtable writes them',
      exact.join(' ') === '30.190046 132.494 15.589159', exact.join(' '));
    check('1000 Hz: marked in the drawing', (await page.$$('#scale .mark')).length === 2);
    await typeInto(page, '#frequency', ' 1000 ');
    check('" 1000 " with spaces around it: 1000', (await text(page, '#line')).startsWith('Frequency 1000.0 Hz'),
      await text(page, '#line'));
    await typeInto(page, '#frequency', '10O0');
    check('10O0: erbtable\'s message', (await text(page, '#message')) === 'not a number: "10O0"',
      await text(page, '#message'));
    const stale = [await text(page, '#width'), await text(page, '#number'), await text(page, '#p')];
    check('10O0: no values of 1000 left beside it', stale.join('') === '', stale.join(' '));
    await typeInto(page, '#width', '10');
    check('an ERB width of 10: out of range, and why',
      (await text(page, '#message'))
        === 'out of range: "10" (an ERB width below c1 = 24.673 Hz has no frequency)',
      await text(page, '#message'));
    // A field too long for the page, put in at once, and one with a NUL byte: refused, and the
    // module as good as before (the filterbank's CSV below is made after them).
    await page.$eval('#frequency', (e) => {
      e.value = '1'.repeat(1310000);
      e.dispatchEvent(new Event('input'));
    });
    check('a field of 1,310,000 bytes: refused',
      (await text(page, '#message')) === `longer than the page reads (4096 bytes): "${'1'.repeat(40)}..."`,
      (await text(page, '#message')).slice(0, 120));
    await page.$eval('#frequency', (e) => {
      e.value = '1000\0x';
      e.dispatchEvent(new Event('input'));
    });
    check('a NUL inside a field: no number', (await text(page, '#message')) === 'not a number: "1000\\x00x"',
      await text(page, '#message'));
    await typeInto(page, '#width', '132.494');
    check('an ERB width: the line bandcalc -e prints',
      (await text(page, '#line')).startsWith('Frequency 1000.0 Hz:  p = 30.19  ERBwidth = 132.49 Hz'),
      await text(page, '#line'));
    const scaleAxes = await page.$$eval('#scale .axis', (e) => e.length);
    const scaleLabels = await page.$$eval('#scale text', (e) => e.map((t) => t.textContent));
    check('the scale drawn with its axes and labels', scaleAxes === 4 &&
      ['20', '1k', '20k', 'ERB width (Hz)', 'ERB number', 'frequency (Hz)'].every((l) => scaleLabels.includes(l)));

    // The filterbank: 32 channels from 50 to 7200 Hz at 16 kHz, as the page starts, made again
    // after the fields above.
    await page.click('#bank-make');
    const expected = execFileSync(erbtable, ['-s', '50,7200,32', '-c']).toString();
    const table = await tableText(page);
    check('the filterbank\'s table is erbtable -s 50,7200,32 -c', table === expected);
    check('a response a channel', (await page.$$('#bank .response')).length === 32);
    const realised = await page.$$eval('#channels td.extra', (cells) => cells.map((c) => Number(c.textContent)));
    const widths = expected.trim().split('\n').slice(1).map((l) => Number(l.split(',')[2]));
    check('beside the table each channel\'s realised ERB at 16 kHz: its ERB width',
      realised.length === 32 && realised.every((e, i) => Math.abs(e / widths[i] - 1) < 1e-6),
      realised.slice(0, 3).join(' '));
    check('the filters\' command', (await text(page, '#bank-filters-command')) === 'erbtable -g 16000 -s 50,7200,32',
      await text(page, '#bank-filters-command'));
    check('the filterbank drawn on its axes (frequency, dB)', (await page.$$('#bank .axis')).length === 2);
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.click('#bank-save');
    const saved = path.join(downloads, 'channels.csv');
    check('the saved CSV is erbtable\'s, byte for byte',
      (await settled(saved)) && fs.readFileSync(saved).toString() === expected);
    // By step, and a refusal.
    await page.select('#bank-by', '0');
    await typeInto(page, '#bank-third', '1');
    await page.click('#bank-make');
    const bySteps = execFileSync(erbtable, ['-d', '50,7200,1', '-c']).toString().split('\n').length - 2;
    check('by step: the rows of erbtable -d', (await page.$$('#channels tbody tr')).length === bySteps);
    await typeInto(page, '#bank-low', '9000');
    await page.click('#bank-make');
    check('low above high: the message in the page\'s words',
      (await text(page, '#bank-message')).startsWith('Low, High and Step want 0 <= Low < High'),
      await text(page, '#bank-message'));
    await page.select('#bank-by', '1');
    await typeInto(page, '#bank-low', '50');
    await typeInto(page, '#bank-third', '32');
    await page.keyboard.press('Enter'); // the keyboard alone makes the channels
    check('Enter in a field makes the channels', (await page.$$('#bank .response')).length === 32);

    // A profile: the calculator and the filterbank in it, and its source shown.
    await page.select('#profile', '6');
    check('the praat profile: its source shown', (await text(page, '#profile-source')).startsWith('praat: Praat'),
      await text(page, '#profile-source'));
    await typeInto(page, '#frequency', '1000');
    const inPraat = [await text(page, '#p'), await text(page, '#width'), await text(page, '#number')];
    const praatRow = execFileSync(erbtable, ['-H', '-P', 'praat', '1000']).toString().trim().split('\t');
    check('1000 Hz in praat: erbtable -P praat\'s values',
      inPraat.join(' ') === [praatRow[1], praatRow[2], praatRow[3]].join(' '), inPraat.join(' '));
    check('1000 Hz in praat: no line of bandcalc, which has no profiles',
      (await text(page, '#line')) === '(bandcalc has no profiles: erbtable -P praat)', await text(page, '#line'));
    await typeInto(page, '#number', '43');
    check('an ERB number of 43 in praat: out of range, and why',
      (await text(page, '#message')) === 'out of range: "43" (an ERB number of 43 or more has no frequency)',
      await text(page, '#message'));
    const praatBank = await tableText(page);
    check('the filterbank in praat is erbtable -P praat -s 50,7200,32 -c',
      praatBank === execFileSync(erbtable, ['-P', 'praat', '-s', '50,7200,32', '-c']).toString());
    check('the filterbank\'s command names the profile',
      (await text(page, '#bank-command')) === 'erbtable -P praat -s 50,7200,32 -c', await text(page, '#bank-command'));
    await page.select('#profile', '0');
    await typeInto(page, '#frequency', '1000');
    check('back in bandcalc\'s own profile: its line again',
      (await text(page, '#line')).startsWith('Frequency 1000.0 Hz:'), await text(page, '#line'));

    // The bands over FFT bins: erbtable -b's table, a band drawn for each, and a refusal.
    await typeInto(page, '#bands-count', '16');
    await page.click('#bands-make');
    const bandsTable = await page.$$eval('#bands-table tr', (rows) => rows.map(
      (r) => Array.from(r.cells).map((c) => c.textContent).join('\t')).join('\n') + '\n');
    check('the bands are erbtable -b 16000,512 -s 0,8000,16',
      bandsTable === execFileSync(erbtable, ['-b', '16000,512', '-s', '0,8000,16']).toString());
    check('a band drawn for each over the bins', (await page.$$('#bins .band')).length === 16);
    check('the bands in the address', (await search(page)).includes('bands-count=16'), await search(page));
    await page.goto(`${pageUrl}?bands-fs=8000&bands-nfft=256&bands-high=4000&bands-count=8`, { waitUntil: 'load' });
    await page.waitForSelector('body[data-ready="true"]', { timeout: 20000 });
    const linked = await page.$$eval('#bands-table tr', (rows) => rows.map(
      (r) => Array.from(r.cells).map((c) => c.textContent).join('\t')).join('\n'));
    check('an address\'s bands: erbtable -b 8000,256 -s 0,4000,8',
      `${linked}\n` === execFileSync(erbtable, ['-b', '8000,256', '-s', '0,4000,8']).toString(), linked.slice(0, 80));
    await page.goto(pageUrl, { waitUntil: 'load' });
    await page.waitForSelector('body[data-ready="true"]', { timeout: 20000 });
    await typeInto(page, '#bands-count', '64');
    await page.click('#bands-make');
    check('64 bands at 512 points: the library\'s refusal, without the switch\'s syntax',
      (await text(page, '#bands-message')).endsWith('at most 41 bands leave none empty')
        && !(await text(page, '#bands-message')).startsWith('-b'),
      await text(page, '#bands-message'));

    // For screen readers: the result said, the drawings described.
    await typeInto(page, '#frequency', '1000');
    check('the result announced politely',
      (await text(page, '#announce')) === '1000 Hz: ERB width 132.494 Hz, ERB number 15.589159, p 30.190046'
      && (await page.$eval('#announce', (e) => e.getAttribute('aria-live'))) === 'polite',
      await text(page, '#announce'));
    check('the scale\'s drawing says what it shows, the value marked',
      (await text(page, '#scale-desc')).includes('Marked: 1000 Hz, its ERB width 132.494 Hz and ERB number 15.589159.'),
      await text(page, '#scale-desc'));
    check('the filterbank\'s drawing says what it shows',
      (await text(page, '#bank-desc')).startsWith('32 channels from 50 Hz to 7200 Hz'), await text(page, '#bank-desc'));
    const unlabelled = await page.$$eval('input, select', (all) => all.filter((e) => !e.closest('label')).length);
    check('every field labelled', unlabelled === 0, `${unlabelled} without a label`);

    // The address: a link shows what it names; what is changed goes into it; Back and Forward.
    const link = `${pageUrl}?f=1000&profile=ltfat&low=50&high=8000&count=32`;
    await page.goto(link, { waitUntil: 'load' });
    await page.waitForSelector('body[data-ready="true"]', { timeout: 20000 });
    const ltfatRow = execFileSync(erbtable, ['-H', '-P', 'ltfat', '1000']).toString().trim().split('\t');
    const ltfatDouble = execFileSync(erbtable, ['-H', '-D', '-P', 'ltfat', '1000']).toString().trim().split('\t');
    check('the value in double precision: erbtable -D\'s row',
      (await text(page, '#double')) === `frequency ${ltfatDouble[0]} Hz, p ${ltfatDouble[1]}, `
        + `ERB width ${ltfatDouble[2]} Hz, ERB number ${ltfatDouble[3]}`, await text(page, '#double'));
    check('a link: the value, the profile and the filterbank it names',
      (await text(page, '#frequency')) === '1000' && (await text(page, '#number')) === ltfatRow[3]
      && (await page.$eval('#profile', (e) => e.options[e.selectedIndex].textContent)) === 'ltfat'
      && (await tableText(page)) === execFileSync(erbtable, ['-P', 'ltfat', '-s', '50,8000,32', '-c']).toString(),
      `${await text(page, '#number')} against ${ltfatRow[3]}`);
    check('a link without fs: its filters at 44.1 kHz, the rate such links were made at',
      (await text(page, '#bank-filters-command')) === 'erbtable -P ltfat -g 44100 -s 50,8000,32',
      await text(page, '#bank-filters-command'));
    await typeInto(page, '#bank-third', '16');
    await page.click('#bank-make');
    check('making channels puts them in the address',
      (await search(page)) === '?f=1000&profile=ltfat&low=50&high=8000&count=16&fs=44100', await search(page));
    await typeInto(page, '#frequency', '2000');
    await page.keyboard.press('Tab');
    check('a value typed goes into the address', (await search(page)).startsWith('?f=2000&'), await search(page));
    await page.goBack();
    check('Back: the value before',
      (await text(page, '#frequency')) === '1000' && (await search(page)).includes('count=16'),
      `${await text(page, '#frequency')} ${await search(page)}`);
    await page.goBack();
    check('Back again: the 32 channels before',
      (await page.$$('#channels tbody tr')).length === 32 && (await text(page, '#bank-third')) === '32');
    await page.goForward();
    check('Forward: the 16 channels again', (await page.$$('#channels tbody tr')).length === 16);
    // Ten thousand channels at 192 kHz: their table, and gammatones for no more than the page
    // designs in a moment (all of them took the page 52 s).
    await page.goto(`${pageUrl}?f=1000&low=50&high=8000&count=10000&fs=192000`, { waitUntil: 'load' });
    await page.waitForSelector('body[data-ready="true"]', { timeout: 20000 });
    check('10000 channels: the table, and the page\'s limit of its gammatones said',
      (await page.$$('#channels tbody tr')).length === 10000
      && (await text(page, '#bank-status')) === 'the page designs the gammatones of at most 128 channels (erbtable -g makes any count)',
      await text(page, '#bank-status'));
    // A shared address whose top channel, at fs / 2, has no gammatone: said beside the fields, with
    // the highest channel that can be made, and the drawing captioned as what it draws.
    await page.goto(`${pageUrl}?f=1000&profile=ltfat&low=50&high=8000&count=32&fs=16000`, { waitUntil: 'load' });
    await page.waitForSelector('body[data-ready="true"]', { timeout: 20000 });
    const refused = await text(page, '#bank-status');
    check('a top channel at fs / 2: why, and the highest channel that can be made',
      refused.startsWith('at 16000 Hz, the channel at 8000 Hz: ')
        && refused.endsWith('(the highest channel that can be made is at 7999.9995 Hz)'), refused);
    check('its drawing captioned as what it draws, not as responses',
      !(await text(page, '#bank-caption')).includes('response')
        && (await page.$$('#bank .response')).length === 0, await text(page, '#bank-caption'));
    await page.goto(`${pageUrl}?e=132.494&profile=slany&ends=erb-number&low=3&high=30&step=1`, { waitUntil: 'load' });
    await page.waitForSelector('body[data-ready="true"]', { timeout: 20000 });
    check('a link\'s width and ERB-number ends by step, as erbtable -e and erbtable -n -d',
      (await text(page, '#frequency')) === execFileSync(erbtable, ['-H', '-e', '132.494']).toString().split('\t')[0]
      && (await tableText(page)) === execFileSync(erbtable, ['-n', '-d', '3,30,1', '-c']).toString(),
      await text(page, '#frequency'));
    check('a link\'s profile the page does not know: said, and the library\'s own shown',
      (await text(page, '#profile-source')).endsWith('(The address asks for what the page does not know: no profile "slany".)')
      && (await page.$eval('#profile', (e) => e.value)) === '0', await text(page, '#profile-source'));

    // The exports: the drawings as SVG and PNG, the table to the clipboard as erbtable's TSV.
    await page.goto(`${pageUrl}?f=1000&profile=praat&low=100&high=6000&count=24`, { waitUntil: 'load' });
    await page.waitForSelector('body[data-ready="true"]', { timeout: 20000 });
    const exportCdp = await page.createCDPSession();
    await exportCdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    for (const [button, name, drawing] of [['#scale-svg', 'erb-scale.svg', '#scale'], ['#bank-svg', 'channels.svg', '#bank']]) {
      await page.click(button);
      const file = path.join(downloads, name);
      const saved = (await settled(file)) ? fs.readFileSync(file).toString() : '';
      const parsed = await page.evaluate((svgText, selector) => {
        const doc = new DOMParser().parseFromString(svgText, 'image/svg+xml');
        const root = doc.documentElement;
        return {
          error: doc.getElementsByTagName('parsererror').length > 0, root: root.localName,
          size: root.getAttribute('viewBox'), own: document.querySelector(selector).getAttribute('viewBox'),
          shapes: root.querySelectorAll('line, polyline, rect, circle').length,
          ownShapes: document.querySelector(selector).querySelectorAll('line, polyline, rect, circle').length,
          styled: Array.from(root.querySelectorAll('text')).every((t) => /font-size:\s*12px/.test(t.getAttribute('style'))),
        };
      }, saved, drawing);
      check(`${name}: parses, the drawing's size and shapes (and one for its background), styled`,
        !parsed.error && parsed.root === 'svg' && parsed.size === parsed.own
        && parsed.shapes === parsed.ownShapes + 1 && parsed.styled, JSON.stringify(parsed));
    }
    for (const [button, name, drawing] of [['#scale-png', 'erb-scale.png', '#scale'], ['#bank-png', 'channels.png', '#bank']]) {
      await page.click(button);
      const file = path.join(downloads, name);
      const png = (await settled(file)) ? fs.readFileSync(file).toString('base64') : '';
      const decoded = await decodePng(page, png);
      const box = await page.$eval(drawing, (e) => {
        const b = e.getBoundingClientRect();
        return [Math.round(b.width), Math.round(b.height)];
      });
      decoded.box = box;
      check(`${name}: decodes to the drawing's size, drawn`,
        decoded.width === decoded.box[0] && decoded.height === decoded.box[1] && decoded.colours > 3,
        JSON.stringify(decoded));
    }
    await exportCdp.send('Browser.grantPermissions', { permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] });
    await page.click('#bank-copy');
    await page.waitForFunction(() => document.getElementById('bank-status').textContent !== '');
    const clipboard = await page.evaluate(() => navigator.clipboard.readText());
    const clipboardExpected = execFileSync(erbtable, ['-P', 'praat', '-s', '100,6000,24']).toString();
    check('the table copied is erbtable -P praat -s 100,6000,24, byte for byte',
      clipboard === clipboardExpected, `${JSON.stringify(clipboard.slice(0, 80))} ${await text(page, '#bank-status')}`);

    // A phone, 390 px wide: nothing wider than the screen, the table's columns without scrolling,
    // labels of at least 11 px, 64 bands told apart.
    await page.goto(`${pageUrl}?f=1000&low=50&high=8000&count=64`, { waitUntil: 'load' });
    await page.waitForSelector('body[data-ready="true"]', { timeout: 20000 });
    await page.setViewport({ width: 390, height: 844 });
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const phone = await page.evaluate(() => {
      const wide = Array.from(document.querySelectorAll('body *')).filter((e) => {
        const box = e.getBoundingClientRect();
        return box.width > 0 && (box.right > window.innerWidth + 0.5 || box.left < -0.5);
      }).map((e) => e.id || e.tagName);
      const tableBox = document.querySelector('.table-box');
      const labels = Array.from(document.querySelectorAll('svg .tick-label')).map(
        (t) => parseFloat(getComputedStyle(t).fontSize) * t.getScreenCTM().a);
      const bands = Array.from(document.querySelectorAll('#bank .response'));
      const shade = (e) => getComputedStyle(e).stroke;
      return {
        scroll: document.documentElement.scrollWidth, wide,
        table: [tableBox.scrollWidth, tableBox.clientWidth],
        bandsTable: ((box) => [box.scrollWidth, box.clientWidth])(document.querySelector('#bands-table').closest('.table-box')),
        smallest: Math.min(...labels), labels: labels.length,
        bands: bands.length,
        alternate: bands.every((b, i) => i === 0 || shade(b) !== shade(bands[i - 1])),
        outlined: bands.every((b) => parseFloat(getComputedStyle(b).strokeWidth) >= 1 && getComputedStyle(b).stroke !== 'none'),
      };
    });
    check('at 390 px: no element wider than the screen', phone.scroll <= 390 && phone.wide.length === 0,
      `${phone.scroll} px; ${phone.wide.join(' ')}`);
    check('at 390 px: the table\'s four columns without sideways scrolling', phone.table[0] <= phone.table[1],
      phone.table.join(' > '));
    check('at 390 px: the bands\' nine columns without sideways scrolling (each band on two lines)',
      phone.bandsTable[0] <= phone.bandsTable[1], phone.bandsTable.join(' > '));
    check('at 390 px: the drawings\' labels at least 11 px', phone.labels > 20 && phone.smallest >= 11,
      `${phone.smallest} px, ${phone.labels} labels`);
    check('at 390 px: 64 responses in alternate colours', phone.bands === 64 && phone.alternate && phone.outlined,
      JSON.stringify(phone));
    await page.setViewport({ width: 320, height: 800 });
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth);
    check('readable at 320 px: nothing wider than the screen', overflow <= 320, overflow);
    await page.setViewport({ width: 1000, height: 900 });

    // The npm package's calls in the browser: every 4099th float of each direction and profile,
    // the native library's values bit for bit (by digests of them).
    const sample = path.join(path.dirname(erbtable), 'tests', 'web-sample');
    const step = 4099;
    const count = Math.floor(2 ** 32 / step);
    const inBrowser = await page.evaluate(async (digestText, step, count) => {
      const digestOf = eval(`(${digestText})`);
      const erb = await bandcalcErb.load();
      const typed = new Float32Array(count);
      const bits = new Uint32Array(typed.buffer);
      for (let i = 0; i < count; ++i) {
        bits[i] = (1 + i * step) >>> 0;
      }
      const out = {};
      for (const profile of Object.keys(erb.PROFILES)) {
        [erb.fromFrequencies, erb.fromErbNumbers, erb.fromErbWidths].forEach((call, kind) => {
          const r = call(typed, { profile, invalid: 'nan' });
          out[`${profile} ${kind}`] = [r.frequencyHz, r.erbNumber, r.erbWidthHz, r.p].map(
            (a) => digestOf(new Uint32Array(a.buffer)));
        });
      }
      return out;
    }, digest.toString(), step, count);
    let packageDifferences = 0;
    Object.keys(inBrowser).map((key) => key.split(' ')[0]).filter((p, i, all) => all.indexOf(p) === i)
      .forEach((profile, number) => {
        const native = execFileSync(sample, ['1', String(step), String(count), String(number), 'on-scale'],
          { maxBuffer: 1 << 27 });
        const words = new Uint32Array(native.buffer, native.byteOffset, native.length / 4);
        for (let kind = 0; kind < 3; ++kind) {
          const fields = [0, 2, 3, 4].map((f) => {
            const column = new Uint32Array(count);
            for (let i = 0; i < count; ++i) {
              column[i] = words[(kind * count + i) * 5 + f];
            }
            return digest(column);
          });
          packageDifferences += fields.filter((d, i) => d !== inBrowser[`${profile} ${kind}`][i]).length;
        }
      });
    check(`the package's calls in Chromium: ${Object.keys(inBrowser).length} profiles and directions of ${count} floats, `
      + 'the native library\'s values', packageDifferences === 0 && Object.keys(inBrowser).length === 24,
      `${packageDifferences} fields differ`);

    // The cochleagram: the test chirp from the address, a tone file opened, its CSV erbgram's.
    await page.goto(`${pageUrl}?cg-signal=chirp&cg-count=32`, { waitUntil: 'load' });
    await page.waitForSelector('body[data-cochleagram="ready"]', { timeout: 30000 });
    const chirp = await page.evaluate(() => {
      const c = window.bandcalcCochleagram();
      const path = [];
      for (let f = 5; f < c.frames - 5; f += 5) {
        let best = 0;
        for (let ch = 1; ch < c.channels; ++ch) {
          if (c.values[ch * c.frames + f] > c.values[best * c.frames + f]) {
            best = ch;
          }
        }
        path.push(best);
      }
      return { path, channels: c.channels, frames: c.frames };
    });
    check('the chirp from the address climbs the channels',
      chirp.channels === 32 && chirp.path.every((c, i) => i === 0 || c >= chirp.path[i - 1])
        && chirp.path[0] <= 3 && chirp.path[chirp.path.length - 1] >= 27, JSON.stringify(chirp));
    const section = await page.$('#cochleagram-section');
    const chirpShot = path.join(artifacts, 'cochleagram-chirp.png');
    await section.screenshot({ path: chirpShot });
    const chirpColours = (await decodePng(page, fs.readFileSync(chirpShot).toString('base64'))).colours;
    check(`the chirp's cochleagram drawn and kept (${chirpShot})`, chirpColours > 50, `${chirpColours} colours`);
    // a tone at a channel's centre, in a WAV file of float samples at 16 kHz
    const centres = await page.evaluate(() => Array.from(window.bandcalcCochleagram().centresHz));
    const toneHz = centres[20];
    const tone = new Float32Array(16000).map((_, i) => 0.5 * Math.sin(2 * Math.PI * toneHz * i / 16000));
    const header = Buffer.alloc(44);
    header.write('RIFF', 0);
    header.writeUInt32LE(36 + tone.byteLength, 4);
    header.write('WAVEfmt ', 8);
    header.writeUInt32LE(16, 16);
    header.writeUInt16LE(3, 20);
    header.writeUInt16LE(1, 22);
    header.writeUInt32LE(16000, 24);
    header.writeUInt32LE(64000, 28);
    header.writeUInt16LE(4, 32);
    header.writeUInt16LE(32, 34);
    header.write('data', 36);
    header.writeUInt32LE(tone.byteLength, 40);
    const toneFile = path.join(downloads, 'tone.wav');
    fs.writeFileSync(toneFile, Buffer.concat([header, Buffer.from(tone.buffer)]));
    const sha = require('crypto').createHash('sha256').update(fs.readFileSync(toneFile)).digest('hex');
    await (await page.$('#cg-file')).uploadFile(toneFile);
    await page.waitForFunction((shaWanted) => document.getElementById('cg-source').textContent.includes(shaWanted),
      { timeout: 30000 }, sha);
    const loudest = await page.evaluate(() => {
      const c = window.bandcalcCochleagram();
      const sums = Array.from({ length: c.channels }, (_, ch) => {
        let s = 0;
        for (let f = 10; f < c.frames; ++f) {
          s += c.values[ch * c.frames + f];
        }
        return s;
      });
      return sums.indexOf(Math.max(...sums));
    });
    check('a tone at a channel\'s centre lights that channel; the file\'s name and SHA-256 shown',
      loudest === 20 && (await text(page, '#cg-source')).startsWith(`tone.wav (SHA-256 ${sha})`),
      `${loudest} ${await text(page, '#cg-source')}`);
    const erbgram = path.join(path.dirname(erbtable), 'erbgram');
    if (fs.existsSync(erbgram)) {
      await page.click('#cg-csv');
      const savedCsv = path.join(downloads, 'cochleagram.csv');
      const expectedCsv = execFileSync(erbgram, ['-c', '-s', '50,7200,32', '-O', '4', '-w', '25', '-t', '10',
        '-m', 'db', toneFile]).toString();
      const got = (await settled(savedCsv)) ? fs.readFileSync(savedCsv).toString() : '';
      // the designs' last digits are each maths library's: a value may differ in its float's last bit
      const rowsOf = (t) => t.trim().split('\n').map((l) => l.split(','));
      const [a, b] = [rowsOf(got), rowsOf(expectedCsv)];
      const within = a.length === b.length && a.every((row, i) => row.length === b[i].length
        && row.every((v, j) => v === b[i][j] || (i > 0 && j > 0
          && Math.abs(Number(v) - Number(b[i][j])) <= 2 ** -22 * Math.abs(Number(b[i][j])))));
      const exact = a.flat().filter((v, k) => v === b.flat()[k]).length;
      check(`the CSV is erbgram -c's for the same file (${exact} of ${b.flat().length} fields to the byte, `
        + 'the rest within a float\'s last bit)', within, got.slice(0, 120));
    } else {
      check('the CSV against erbgram: skipped, no erbgram (it needs libsndfile)', true);
    }
    const notSound = path.join(downloads, 'notes.wav');
    fs.writeFileSync(notSound, 'not a sound at all\n');
    await (await page.$('#cg-file')).uploadFile(notSound);
    await page.waitForFunction(() => document.getElementById('cg-message').textContent.includes('notes.wav:'),
      { timeout: 30000 });
    check('a file that is no sound: said', (await text(page, '#cg-message')) === 'notes.wav: not a sound the browser decodes',
      await text(page, '#cg-message'));

    // A screenshot, kept, and not blank: many colours in it.
    await typeInto(page, '#frequency', '1000');
    const shot = path.join(artifacts, 'page.png');
    await page.screenshot({ path: shot, fullPage: true });
    const data = fs.readFileSync(shot).toString('base64');
    const colours = (await decodePng(page, data)).colours;
    check(`a screenshot kept (${shot}), not blank`, colours > 20, `${colours} colours`);

    // no button's words wrap, at a desktop's width as at a phone's
    for (const width of [1280, 390]) {
      await page.setViewport({ width, height: 900 });
      const wrapped = await page.$$eval('button', (all) => all.filter((b) => b.offsetParent !== null)
        .filter((b) => {
          const words = document.createRange();
          words.selectNodeContents(b);
          return new Set(Array.from(words.getClientRects(), (r) => Math.round(r.top))).size > 1;
        })
        .map((b) => b.textContent));
      check(`at ${width} px no button's words wrap`, wrapped.length === 0, wrapped.join(', '));
    }
    await page.setViewport({ width: 1000, height: 900 });

    check('no request to the network', remote.length === 0, remote.join(' '));
    check('no error in the page', errors.length === 0, errors.join(' '));
  } finally {
    await browser.close();
    fs.rmSync(downloads, { recursive: true, force: true });
  }
  console.log(failures === 0 ? 'all page checks passed' : `${failures} page checks failed`);
  process.exit(failures === 0 ? 0 : 1);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
