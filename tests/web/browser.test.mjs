// The web build in Debian's chromium (headless, WebGL2 on SwiftShader), served
// from 127.0.0.1: it starts by itself as a page and only on run() in a host,
// sits letterboxed in the viewport, takes clicks and taps, keeps its save over
// a reload, draws its first screen as the desktop build does, and plays a
// scenario to the same dumps as the desktop binary.
//
//   node --test tests/web/browser.test.mjs
// POMVALE_WEB_DIR (default build/web) is the build to test, POMVALE_DESKTOP
// (default build/release/src/app/pomvale) the desktop binary to compare with.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

import { startServer } from './server.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const webDir = resolve(repo, process.env.POMVALE_WEB_DIR || 'build/web');
const desktop = resolve(repo, process.env.POMVALE_DESKTOP || 'build/release/src/app/pomvale');
const chromium = process.env.POMVALE_CHROMIUM || '/usr/bin/chromium';
const figures = {};

let server;
let browser;
let work;

before(async () => {
  assert.ok(existsSync(join(webDir, 'index.html')), `no web build in ${webDir} (run scripts/web)`);
  work = mkdtempSync(join(tmpdir(), 'pomvale-web-'));
  server = await startServer(webDir);
  const args = [
    '--enable-unsafe-swiftshader',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--disable-quic',
    '--mute-audio',
  ];
  // Chromium's sandbox cannot start as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: join(work, 'profile'),
    args,
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
  if (work) rmSync(work, { recursive: true, force: true });
  if (Object.keys(figures).length) {
    process.stderr.write(`web figures: ${JSON.stringify(figures, null, 1)}\n`);
  }
});

// A page in a browser context of its own (its own empty localStorage), whose
// script errors fail the test that made it.
async function newPage(viewport) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error' && !/GL Driver Message/.test(m.text())) page.errors.push(m.text());
  });
  await page.setViewport(viewport);
  return page;
}

function stats(target) {
  return target.evaluate(() => window.pomvale.stats());
}

async function waitForFrames(target, count = 2) {
  await target.waitForFunction(
    async (n) => window.pomvale && ((await window.pomvale.stats()) || { frames: 0 }).frames >= n,
    { timeout: 30000, polling: 50 },
    count,
  );
}

async function openGame(viewport) {
  const page = await newPage(viewport);
  await page.goto(server.url + 'index.html');
  await waitForFrames(page);
  return page;
}

async function clicks(page) {
  return (await page.evaluate(() => window.pomvale.model())).model.demo.clicks;
}

// Where a point of the design canvas is in the page.
async function pagePoint(page, x, y) {
  const { canvas } = await stats(page);
  return { x: canvas.x + x * canvas.scale, y: canvas.y + y * canvas.scale };
}

// RGBA of PNG pictures, decoded by the browser: `probe(pictures, arg)` runs in
// a blank page with each picture as {width, height, data}; its result returns.
async function measurePictures(pngs, probe, arg = null) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(
      async (sources, probeText, probeArg) => {
        const decode = async (base64) => {
          const image = new Image();
          image.src = 'data:image/png;base64,' + base64;
          await image.decode();
          const canvas = document.createElement('canvas');
          canvas.width = image.width;
          canvas.height = image.height;
          const context = canvas.getContext('2d');
          context.drawImage(image, 0, 0);
          return context.getImageData(0, 0, image.width, image.height);
        };
        const pictures = await Promise.all(sources.map(decode));
        return new Function(`return (${probeText})`)()(pictures, probeArg);
      },
      pngs.map((png) => Buffer.from(png).toString('base64')),
      probe.toString(),
      arg,
    );
  } finally {
    await page.close();
  }
}

function rgbAt([picture], points) {
  return points.map(([x, y]) => {
    const i = (y * picture.width + x) * 4;
    return [picture.data[i], picture.data[i + 1], picture.data[i + 2]];
  });
}

describe('the page on its own', () => {
  test('starts by itself and keeps drawing frames', async () => {
    const page = await openGame({ width: 1280, height: 800 });
    assert.equal(await page.evaluate(() => window.pomvale.started()), true);
    const first = await stats(page);
    await waitForFrames(page, first.frames + 10);
    const model = await page.evaluate(() => window.pomvale.model());
    assert.ok(model.time_ms > 0, 'the game clock follows the animation frames');
    figures.firstFrameAfterLoadMs = Math.round(first.firstFrameAtMs);
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });

  // Bars are the page's black around a canvas scaled by min(W/1600, H/901).
  const layouts = [
    {
      viewport: { width: 1280, height: 800 },
      canvas: { x: 0, y: 40, width: 1280, height: 720.8 },
      black: [[640, 20], [640, 39], [640, 761], [640, 790]],
      drawn: [[0, 40], [1279, 400], [640, 760]],
    },
    {
      viewport: { width: 1920, height: 1080 },
      canvas: { x: 1, y: 0, width: 1917.87, height: 1080 },
      black: [[0, 540], [1919, 540]],
      drawn: [[1, 0], [960, 0], [960, 1079], [1917, 540]],
    },
  ];
  for (const layout of layouts) {
    const { width, height } = layout.viewport;
    test(`letterboxes the canvas in a ${width} x ${height} viewport`, async () => {
      const page = await openGame(layout.viewport);
      // Within the figures' rounding and CSS layout's 1/64 px.
      const rect = await page.$eval('#canvas', (c) => {
        const r = c.getBoundingClientRect();
        return { x: r.x, y: r.y, width: r.width, height: r.height };
      });
      for (const key of Object.keys(layout.canvas)) {
        assert.ok(Math.abs(rect[key] - layout.canvas[key]) < 0.021, `${key}: ${rect[key]}`);
      }
      const shot = await page.screenshot();
      const seen = await measurePictures([shot], rgbAt, [...layout.black, ...layout.drawn]);
      const black = seen.slice(0, layout.black.length);
      const drawn = seen.slice(layout.black.length);
      black.forEach((rgb, i) => assert.deepEqual(rgb, [0, 0, 0], `bar at ${layout.black[i]}`));
      drawn.forEach((rgb, i) =>
        assert.ok(rgb.some((v) => v > 40), `canvas at ${layout.drawn[i]} is ${rgb}`),
      );
      await page.browserContext().close();
    });
  }
});

describe('the host page', () => {
  test('does not start the game until it calls run', async () => {
    const page = await newPage({ width: 1280, height: 800 });
    await page.goto(server.url + 'host.html');
    const frame = await (await page.$('#game')).contentFrame();
    await frame.waitForFunction(() => window.pomvale, { timeout: 30000 });
    // Loaded (the module answers) but idle, even after a while.
    assert.equal(await frame.evaluate(() => window.pomvale.started()), false);
    await new Promise((done) => setTimeout(done, 700));
    assert.equal(await frame.evaluate(() => window.pomvale.started()), false);
    assert.equal(await stats(frame), null);
    assert.equal(await frame.$eval('#canvas', (c) => c.getBoundingClientRect().width), 0);

    await page.click('#start');
    await waitForFrames(frame);
    assert.equal(await frame.evaluate(() => window.pomvale.started()), true);
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });
});

describe('input and saves', () => {
  test('a click and a tap reach the game, and the save survives a reload', async () => {
    const page = await newPage({ width: 1280, height: 800, hasTouch: true });
    await page.goto(server.url + 'index.html');
    await waitForFrames(page);
    assert.equal(await clicks(page), 0);

    // The middle of the demo's button (1000..1360 x 560..680 in design units).
    const button = await pagePoint(page, 1180, 620);
    await page.mouse.click(button.x, button.y);
    await page.waitForFunction(async () => (await window.pomvale.model()).model.demo.clicks === 1);
    // A click beside the button is no press.
    const beside = await pagePoint(page, 900, 620);
    await page.mouse.click(beside.x, beside.y);
    await page.touchscreen.tap(button.x, button.y);
    await page.waitForFunction(async () => (await window.pomvale.model()).model.demo.clicks === 2);
    assert.equal(await clicks(page), 2);
    assert.equal(
      await page.evaluate(() => localStorage.getItem('pomvale:PomvaleDemo')),
      '{"clicks":2}',
    );

    await page.reload();
    await waitForFrames(page);
    assert.equal(await clicks(page), 2);
    const model = await page.evaluate(() => window.pomvale.model());
    assert.deepEqual(model.stores, { PomvaleDemo: { clicks: 2 } });
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });

  test('a damaged save is moved aside and the game starts afresh', async () => {
    const page = await newPage({ width: 1280, height: 800 });
    await page.goto(server.url + 'host.html');
    const frame = await (await page.$('#game')).contentFrame();
    await frame.waitForFunction(() => window.pomvale, { timeout: 30000 });
    await frame.evaluate(() => localStorage.setItem('pomvale:PomvaleDemo', '{"clicks": 3'));
    await page.click('#start');
    await waitForFrames(frame);
    assert.equal(await clicks(frame), 0);
    const kept = await frame.evaluate(() =>
      Object.keys(localStorage)
        .filter((k) => k.startsWith('pomvale:PomvaleDemo.damaged-'))
        .map((k) => localStorage.getItem(k)),
    );
    assert.deepEqual(kept, ['{"clicks": 3']);
    assert.equal(await frame.evaluate(() => localStorage.getItem('pomvale:PomvaleDemo')), null);
    await page.browserContext().close();
  });
});

describe('the same game as the desktop build', () => {
  before(() => {
    assert.ok(existsSync(desktop), `no desktop binary at ${desktop} (run scripts/build)`);
  });

  test('a scenario gives the same dumps in the page as in the desktop binary', async () => {
    const scenario = {
      seed: 42,
      steps: [
        { dump: 'start' },
        { wait: 500 },
        { click: 'demo.button' },
        { dump: 'pressed' },
        { move: [100, 100] },
        { wait: 1234.5 },
        { click: [1180, 620] },
        { click: [10, 10] },
        { wait: 3000 },
        { dump: 'later' },
      ],
    };
    const file = join(work, 'scenario.json');
    writeFileSync(file, JSON.stringify(scenario));
    const expected = execFileSync(
      desktop,
      ['--headless', '--data-dir', join(work, 'desktop-data'), '--script', file],
      { encoding: 'utf8', env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } },
    );
    assert.equal(expected.trim().split('\n').length, 3);

    // Before run and after, and without touching the live game's save.
    const page = await newPage({ width: 1280, height: 800 });
    await page.goto(server.url + 'host.html');
    const frame = await (await page.$('#game')).contentFrame();
    await frame.waitForFunction(() => window.pomvale, { timeout: 30000 });
    const before = await frame.evaluate((s) => window.pomvale.scenario(s), scenario);
    assert.deepEqual(before, { status: 0, error: '', output: expected });
    await page.click('#start');
    await waitForFrames(frame);
    const during = await frame.evaluate((s) => window.pomvale.scenario(JSON.stringify(s)), scenario);
    assert.deepEqual(during, before);
    assert.equal(await clicks(frame), 0);
    assert.equal(await frame.evaluate(() => localStorage.length), 0);
    await page.browserContext().close();
  });

  test('a scenario the page cannot play is refused with the step named', async () => {
    const page = await newPage({ width: 800, height: 600 });
    await page.goto(server.url + 'host.html');
    const frame = await (await page.$('#game')).contentFrame();
    await frame.waitForFunction(() => window.pomvale, { timeout: 30000 });
    const cases = [
      [{ steps: [{ wait: 10 }, { click: 'demo.nothing' }] }, /step 2 .*no node at "demo.nothing"/],
      [{ steps: [{ jump: 3 }] }, /step 1 .*unknown step "jump"/],
      [{ steps: [{ wait: 1 }, { kill: true }] }, /step 2: the page cannot/],
      [{ steps: [{ screenshot: 'a.png' }] }, /step 1: the page cannot/],
      ['{"steps": [', /not valid JSON/],
    ];
    for (const [scenario, message] of cases) {
      const result = await frame.evaluate((s) => window.pomvale.scenario(s), scenario);
      assert.equal(result.status, 2, JSON.stringify(scenario));
      assert.match(result.error, message);
    }
    await page.browserContext().close();
  });

  test('the first screen looks like the desktop build', async () => {
    const desktopShot = join(work, 'desktop.png');
    const file = join(work, 'shot.json');
    writeFileSync(file, JSON.stringify({ steps: [{ screenshot: desktopShot }] }));
    execFileSync(desktop, ['--headless', '--data-dir', join(work, 'shot-data'), '--script', file], {
      env: { ...process.env, SDL_AUDIODRIVER: 'dummy', SDL_VIDEODRIVER: 'offscreen' },
    });
    // At scale 1 the page's canvas has the desktop picture's pixels.
    const page = await openGame({ width: 1600, height: 901 });
    const webShot = await page.screenshot();
    const result = await measurePictures(
      [readFileSync(desktopShot), webShot],
      ([a, b]) => {
        if (a.width !== b.width || a.height !== b.height)
          return { size: [a.width, a.height, b.width, b.height] };
        // The ball bounces (x 440..560 in design units): its column is left out.
        let sum = 0;
        let far = 0;
        let count = 0;
        for (let y = 0; y < a.height; ++y) {
          for (let x = 0; x < a.width; ++x) {
            if (x >= 430 && x < 570) continue;
            const i = (y * a.width + x) * 4;
            const d = Math.max(
              Math.abs(a.data[i] - b.data[i]),
              Math.abs(a.data[i + 1] - b.data[i + 1]),
              Math.abs(a.data[i + 2] - b.data[i + 2]),
            );
            sum += d;
            if (d > 48) ++far;
            ++count;
          }
        }
        return { mean: sum / count, farShare: far / count };
      },
    );
    figures.firstScreenVsDesktop = result;
    assert.equal(result.size, undefined, `sizes differ: ${result.size}`);
    assert.ok(result.mean < 2, `mean difference ${result.mean}`);
    assert.ok(result.farShare < 0.005, `share of clearly different pixels ${result.farShare}`);
    await page.browserContext().close();
  });
});

describe('figures', () => {
  test('sizes and frame times of the build', async () => {
    for (const name of ['pomvale.wasm', 'pomvale.js', 'pomvale.data']) {
      const bytes = readFileSync(join(webDir, name));
      figures[name] = { raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
    }
    const page = await openGame({ width: 1280, height: 800 });
    const start = await stats(page);
    const interval = await page.evaluate(
      () =>
        new Promise((done) => {
          const times = [];
          const step = (t) => {
            times.push(t);
            if (times.length < 61) requestAnimationFrame(step);
            else done((times[60] - times[0]) / 60);
          };
          requestAnimationFrame(step);
        }),
    );
    const end = await stats(page);
    figures.meanFrameWorkMs = Number(end.meanFrameWorkMs.toFixed(2));
    figures.meanFrameIntervalMs = Number(interval.toFixed(2));
    assert.ok(end.frames > start.frames);
    await page.browserContext().close();
  });
});
