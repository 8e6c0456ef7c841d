// The page in a real browser, Debian's Chromium without a window, opened from its file: the
// calculator's fields, the messages, the filterbank's table, drawing and saved CSV against
// erbtable's, the page at 320 px, no request to the network, and a screenshot kept and checked
// not blank. Prints one line per check; exits 1 when any fails.
//
//   node page-test.js BUILD-WEB/web BUILD/erbtable [ARTIFACTS-DIR]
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

    // The filterbank: 32 channels from 50 to 8000 Hz, as the page starts, made again after the
    // fields above.
    await page.click('#bank-make');
    const expected = execFileSync(erbtable, ['-s', '50,8000,32', '-c']).toString();
    const table = await page.$$eval('#channels tr', (rows) => rows.map(
      (r) => Array.from(r.cells).map((c) => c.textContent).join(',')).join('\n') + '\n');
    check('the filterbank\'s table is erbtable -s 50,8000,32 -c', table === expected);
    check('one band a channel', (await page.$$('#bank .band')).length === 32);
    check('the filterbank drawn on its axis', (await page.$$('#bank .axis')).length === 1);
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
    const bySteps = execFileSync(erbtable, ['-d', '50,8000,1', '-c']).toString().split('\n').length - 2;
    check('by step: the rows of erbtable -d', (await page.$$('#channels tbody tr')).length === bySteps);
    await typeInto(page, '#bank-low', '9000');
    await page.click('#bank-make');
    check('low above high: the usage message', (await text(page, '#bank-message')).startsWith('-d wants'),
      await text(page, '#bank-message'));
    await page.select('#bank-by', '1');
    await typeInto(page, '#bank-low', '50');
    await typeInto(page, '#bank-third', '32');
    await page.keyboard.press('Enter'); // the keyboard alone makes the channels
    check('Enter in a field makes the channels', (await page.$$('#bank .band')).length === 32);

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
    const praatBank = await page.$$eval('#channels tr', (rows) => rows.map(
      (r) => Array.from(r.cells).map((c) => c.textContent).join(',')).join('\n') + '\n');
    check('the filterbank in praat is erbtable -P praat -s 50,8000,32 -c',
      praatBank === execFileSync(erbtable, ['-P', 'praat', '-s', '50,8000,32', '-c']).toString());
    check('the filterbank\'s command names the profile',
      (await text(page, '#bank-command')) === 'erbtable -P praat -s 50,8000,32 -c', await text(page, '#bank-command'));
    await page.select('#profile', '0');
    await typeInto(page, '#frequency', '1000');
    check('back in bandcalc\'s own profile: its line again',
      (await text(page, '#line')).startsWith('Frequency 1000.0 Hz:'), await text(page, '#line'));

    // Narrow and keyboard.
    await page.setViewport({ width: 320, height: 800 });
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth);
    check('readable at 320 px: nothing wider than the screen', overflow <= 320, overflow);
    await page.setViewport({ width: 1000, height: 900 });

    // A screenshot, kept, and not blank: many colours in it.
    await typeInto(page, '#frequency', '1000');
    const shot = path.join(artifacts, 'page.png');
    await page.screenshot({ path: shot, fullPage: true });
    const data = fs.readFileSync(shot).toString('base64');
    const colours = await page.evaluate(async (png) => {
      const image = new Image();
      image.src = `data:image/png;base64,${png}`;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, image.width, image.height).data;
      const seen = new Set();
      for (let i = 0; i < pixels.length && seen.size < 1000; i += 4 * 7) {
        seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
      }
      return seen.size;
    }, data);
    check(`a screenshot kept (${shot}), not blank`, colours > 20, `${colours} colours`);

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
