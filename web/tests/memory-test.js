// The page's memory for the longest sound it takes: a WAV of that length (mono, 16-bit, 48 kHz)
// opened in Chromium, its cochleagram made, and the most memory the tab's process held (its peak
// resident size, VmHWM) printed; then a file a second longer, which the page must refuse.
//
//   node memory-test.js PAGE-DIR
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [pageDir] = process.argv.slice(2);
if (!pageDir) {
  console.error('usage: node memory-test.js PAGE-DIR');
  process.exit(2);
}
const pageUrl = `file://${path.resolve(pageDir, 'index.html')}`;
const rate = 48000;

// A WAV of 16-bit samples of a slow sweep, seconds long.
function wavFile(file, seconds) {
  const n = seconds * rate;
  const data = Buffer.alloc(2 * n);
  for (let i = 0; i < n; ++i) {
    data.writeInt16LE(Math.round(8000 * Math.sin(2 * Math.PI * (200 + i / n * 2000) * i / rate)), 2 * i);
  }
  const header = Buffer.alloc(44);
  header.write('RIFF', 0);
  header.writeUInt32LE(36 + data.length, 4);
  header.write('WAVEfmt ', 8);
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20);
  header.writeUInt16LE(1, 22);
  header.writeUInt32LE(rate, 24);
  header.writeUInt32LE(2 * rate, 28);
  header.writeUInt16LE(2, 32);
  header.writeUInt16LE(16, 34);
  header.write('data', 36);
  header.writeUInt32LE(data.length, 40);
  fs.writeFileSync(file, Buffer.concat([header, data]));
}

// The peak resident memory (MB) of the browser's processes other than the browser itself: its
// renderers, the tab's among them.
function peakMb(browserPid) {
  let most = 0;
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
      const parent = Number(/PPid:\s+(\d+)/.exec(status)[1]);
      const cmdline = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (parent !== browserPid && !cmdline.includes('--type=renderer')) {
        continue;
      }
      if (cmdline.includes('--type=renderer')) {
        most = Math.max(most, Number(/VmHWM:\s+(\d+)/.exec(status)[1]) / 1024);
      }
    } catch {
      // a process that ended meanwhile
    }
  }
  return most;
}

(async () => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'memory-test-'));
  const args = ['--disable-gpu', '--no-first-run', '--no-default-browser-check'];
  if (process.getuid && process.getuid() === 0) {
    args.push('--no-sandbox');
  }
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args,
  });
  let failed = false;
  try {
    const page = await browser.newPage();
    await page.goto(pageUrl, { waitUntil: 'load' });
    await page.waitForSelector('body[data-cochleagram="ready"]', { timeout: 30000 });
    const longest = await page.evaluate(() => window.bandcalcLongestSeconds);
    const before = peakMb(browser.process().pid);
    const file = path.join(scratch, 'longest.wav');
    wavFile(file, longest);
    await (await page.$('#cg-file')).uploadFile(file);
    await page.waitForFunction(() => document.getElementById('cg-source').textContent.includes('longest.wav'),
      { timeout: 300000 });
    const peak = peakMb(browser.process().pid);
    const frames = await page.evaluate(() => window.bandcalcCochleagram().frames);
    console.log(`the longest sound the page takes, ${longest / 60} minutes of mono 16-bit at ${rate} Hz `
      + `(${(fs.statSync(file).size / 1e6).toFixed(1)} MB): ${frames} frames of 64 channels; the tab's `
      + `peak memory ${Math.round(peak)} MB (${Math.round(before)} MB before the file)`);
    fs.rmSync(file);
    const longer = path.join(scratch, 'longer.wav');
    wavFile(longer, longest + 1);
    await (await page.$('#cg-file')).uploadFile(longer);
    await page.waitForFunction(() => document.getElementById('cg-message').textContent.includes('longer.wav is'),
      { timeout: 300000 });
    const message = await page.$eval('#cg-message', (e) => e.textContent);
    const refused = message.startsWith(`longer.wav is ${longest + 1} s long: the page takes sounds of at most`);
    console.log(`${refused ? 'ok  ' : 'FAIL'} a second longer: refused ("${message}")`);
    failed = !refused;
  } finally {
    await browser.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  process.exit(failed ? 1 : 0);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
