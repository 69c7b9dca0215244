// The web build in Debian's chromium (headless, WebGL2 on SwiftShader), served
// from 127.0.0.1: the game starts by itself as a page and only on run() in a
// host, letterboxes itself in the viewport, takes clicks (and sounds from the
// first one), plays the intro video, keeps its save over a reload with the
// desktop save's keys and values, draws its title screen as the desktop build
// does, and plays a scenario to the same dumps as the desktop binary.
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

async function model(target) {
  return target.evaluate(() => window.pomvale.model());
}

// Until the live game's clock reaches `ms` and the art it shows is all drawn.
async function waitForGameTime(target, ms) {
  await target.waitForFunction(
    async (t) => {
      const [m, st] = await Promise.all([window.pomvale.model(), window.pomvale.stats()]);
      return m && m.time_ms >= t && st.pendingRasters === 0;
    },
    { timeout: 60000, polling: 100 },
    ms,
  );
}

async function waitForScreens(target, screens) {
  await target.waitForFunction(
    async (want) => JSON.stringify((await window.pomvale.model()).model.screens) === JSON.stringify(want),
    { timeout: 30000, polling: 100 },
    screens,
  );
}

// Where a point of the design canvas is in the page.
async function pagePoint(target, x, y) {
  const { canvas } = await stats(target);
  return { x: canvas.x + x * canvas.scale, y: canvas.y + y * canvas.scale };
}

// The desktop binary on the web entry, headless: its dump lines.
function desktopRun(args) {
  return execFileSync(desktop, ['--headless', '--web-entry', ...args], {
    encoding: 'utf8',
    env: { ...process.env, SDL_AUDIODRIVER: 'dummy', SDL_VIDEODRIVER: 'offscreen' },
  });
}

// The title's start button is there and takes presses from this game time on
// (its bar fills at random steps: seed 42).
const startButtonReadyMs = 12000;
const startButton = [800, 751];
const startPath = 'pomvale.mainCont.screenBase.firstScreen.startBott';
const playPath = 'pomvale.mainCont.screenBase.videoScreen.playBotton';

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
  test('starts by itself and shows the title screen', async () => {
    const page = await openGame({ width: 1280, height: 800 });
    assert.equal(await page.evaluate(() => window.pomvale.started()), true);
    const first = await stats(page);
    figures.firstFrameAfterLoadMs = Math.round(first.firstFrameAtMs);
    await waitForScreens(page, ['firstScreen']);
    await waitForGameTime(page, 1000);
    figures.firstScreenArtDrawnAfterLoadMs = Math.round((await stats(page)).artReadyAtMs);
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });

  // The game letterboxes its canvas, scaled by min(W/1600, H/901) and
  // centred, between black bars of its own.
  const layouts = [
    {
      viewport: { width: 1280, height: 800 },
      canvas: { x: 0, y: 40, scale: 0.8 },
      bars: [
        { x: 0, y: 0, width: 1280, height: 40 },
        { x: 0, y: 760, width: 1280, height: 40 },
      ],
      black: [[640, 20], [640, 39], [640, 761], [640, 790]],
      drawn: [[0, 40], [1279, 400], [640, 759]],
    },
    {
      viewport: { width: 1920, height: 1080 },
      canvas: { x: 1, y: 0, scale: 1080 / 901 },
      bars: [
        { x: 0, y: 0, width: 1, height: 1080 },
        { x: 1919, y: 0, width: 1, height: 1080 },
      ],
      black: [[0, 540], [1919, 540]],
      drawn: [[1, 0], [960, 0], [960, 1079], [1918, 540]],
    },
  ];
  for (const layout of layouts) {
    const { width, height } = layout.viewport;
    test(`letterboxes the canvas in a ${width} x ${height} viewport`, async () => {
      const page = await openGame(layout.viewport);
      const st = await stats(page);
      assert.deepEqual(st.window, { width, height, pixelWidth: width, pixelHeight: height });
      assert.equal(st.canvas.x, layout.canvas.x);
      assert.equal(st.canvas.y, layout.canvas.y);
      assert.ok(Math.abs(st.canvas.scale - layout.canvas.scale) < 1e-9, `scale ${st.canvas.scale}`);
      assert.deepEqual(st.bars, layout.bars);
      // The sky is in by then, over the whole canvas.
      await waitForGameTime(page, 3000);
      const shot = await page.screenshot();
      const seen = await measurePictures([shot], rgbAt, [...layout.black, ...layout.drawn]);
      const black = seen.slice(0, layout.black.length);
      const drawn = seen.slice(layout.black.length);
      black.forEach((rgb, i) => assert.deepEqual(rgb, [0, 0, 0], `bar at ${layout.black[i]}`));
      drawn.forEach((rgb, i) =>
        assert.ok(rgb.some((v) => v > 40), `canvas at ${layout.drawn[i]} is ${rgb}`),
      );
      assert.deepEqual(page.errors, []);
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
    assert.equal(await model(frame), null);

    await page.click('#start');
    await waitForFrames(frame);
    assert.equal(await frame.evaluate(() => window.pomvale.started()), true);
    await waitForScreens(frame, ['firstScreen']);
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });
});

describe('input, sound and saves', () => {
  test("a click on the title's start button leads to the video screen, with sound", async () => {
    const page = await newPage({ width: 1280, height: 800 });
    await page.goto(server.url + 'index.html?seed=42');
    await waitForFrames(page);
    await waitForGameTime(page, startButtonReadyMs);
    // Browsers keep a page silent until the player's first gesture.
    assert.equal((await stats(page)).audible, false);
    const button = await pagePoint(page, ...startButton);
    await page.mouse.click(button.x, button.y);
    await waitForScreens(page, ['videoScreen']);
    const after = await stats(page);
    assert.equal(after.audible, true);
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });

  test('the intro video plays to its end; a missing one shows nothing and never ends', async () => {
    const pictures = [];
    for (const [query, ends] of [['?seed=42', true], ['?seed=42&files=/nowhere', false]]) {
      const page = await newPage({ width: 1280, height: 800 });
      await page.goto(server.url + 'index.html' + query);
      await waitForFrames(page);
      await waitForGameTime(page, startButtonReadyMs);
      const start = await pagePoint(page, ...startButton);
      await page.mouse.click(start.x, start.y);
      await waitForScreens(page, ['videoScreen']);
      await waitForGameTime(page, (await model(page)).time_ms + 500);
      const play = await pagePoint(page, 800, 451);
      await page.mouse.click(play.x, play.y);
      const playedAt = (await model(page)).time_ms;
      await waitForGameTime(page, playedAt + 3000);
      pictures.push(await page.screenshot());
      // The film lasts 12 s: its end closes the video screen.
      await waitForGameTime(page, playedAt + 13000);
      const screens = (await model(page)).model.screens;
      assert.equal(screens.includes('videoScreen'), !ends, `${query}: ${screens}`);
      assert.deepEqual(page.errors, [], query);
      await page.browserContext().close();
    }
    // Mid-film, the film covers what the screen shows without it.
    const changed = await measurePictures(pictures, ([a, b]) => {
      let far = 0;
      for (let i = 0; i < a.data.length; i += 4) {
        const d = Math.max(...[0, 1, 2].map((c) => Math.abs(a.data[i + c] - b.data[i + c])));
        if (d > 48) ++far;
      }
      return far / (a.width * a.height);
    });
    assert.ok(changed > 0.3, `the film changes ${changed} of the picture`);
  });

  test("the speaker switches the music on, remembered in the page's storage", async () => {
    const page = await newPage({ width: 1280, height: 800 });
    await page.goto(server.url + 'index.html?seed=42');
    await waitForFrames(page);
    await waitForGameTime(page, 500);
    assert.deepEqual((await model(page)).model.music, { on: false, volume: 0 });
    const speaker = await pagePoint(page, 1540, 62);
    await page.mouse.click(speaker.x, speaker.y);
    await page.waitForFunction(async () => (await window.pomvale.model()).model.music.on, {
      timeout: 10000,
      polling: 50,
    });
    assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem('pomvale:PomvaleMusic'))), {
      musicOn: true,
    });
    assert.ok(!('musicOn' in (await model(page)).stores.PomvaleNew11));
    await page.reload();
    await waitForFrames(page);
    assert.deepEqual((await model(page)).model.music, { on: true, volume: 70 });
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });

  test('the saved state keeps the desktop save\'s keys and values and survives a reload', async () => {
    const dumps = desktopRun(['--data-dir', join(work, 'save-data'), '--dump-at-exit'])
      .trim()
      .split('\n')
      .map((line) => JSON.parse(line));
    const desktopSave = dumps.at(-1).stores.PomvaleNew11;
    assert.ok(desktopSave && Object.keys(desktopSave).length > 0);

    // The opening screens write nothing yet: the save is read, and the same
    // keys and values as the desktop's are in use.
    const page = await newPage({ width: 1280, height: 800 });
    await page.goto(server.url + 'index.html');
    await waitForFrames(page);
    assert.deepEqual((await model(page)).stores.PomvaleNew11, desktopSave);

    // A desktop save of a later day, as localStorage holds it: the reloaded
    // game plays on from it.
    const later = structuredClone(desktopSave);
    later.ArObjStates[0].MOOD_BAR_VOLUME = 37;
    later.ArObjStates[1].arEat = [2, 5];
    await page.evaluate(
      (text) => localStorage.setItem('pomvale:PomvaleNew11', text),
      JSON.stringify(later),
    );
    await page.reload();
    await waitForFrames(page);
    const restored = await model(page);
    assert.equal(restored.model.model.ArObjStates[0].MOOD_BAR_VOLUME, 37);
    assert.deepEqual(restored.model.model.ArObjStates[1].arEat, [2, 5]);
    assert.deepEqual(restored.stores.PomvaleNew11, later);
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });

  test('a damaged save is moved aside and the game starts afresh', async () => {
    const page = await newPage({ width: 1280, height: 800 });
    await page.goto(server.url + 'host.html');
    const frame = await (await page.$('#game')).contentFrame();
    await frame.waitForFunction(() => window.pomvale, { timeout: 30000 });
    await frame.evaluate(() => localStorage.setItem('pomvale:PomvaleNew11', '{"ArObjStates": ['));
    await page.click('#start');
    await waitForFrames(frame);
    const kept = await frame.evaluate(() =>
      Object.keys(localStorage)
        .filter((k) => k.startsWith('pomvale:PomvaleNew11.damaged-'))
        .map((k) => localStorage.getItem(k)),
    );
    assert.deepEqual(kept, ['{"ArObjStates": [']);
    const fresh = (await model(frame)).model.model.ArObjStates;
    assert.ok(fresh.every((animal) => animal.MOOD_BAR_VOLUME === 100));
    await page.browserContext().close();
  });
});

describe('the same game as the desktop build', () => {
  before(() => {
    assert.ok(existsSync(desktop), `no desktop binary at ${desktop} (run scripts/build)`);
  });

  test('a scenario through the opening screens gives the same dumps in the page', async () => {
    const scenario = {
      seed: 42,
      steps: [
        { dump: 'start' },
        { wait: 4000 },
        { click: startButton },
        { dump: 'too-early' },
        { wait: startButtonReadyMs - 4000 },
        { move: [100, 100] },
        { click: startPath },
        { wait: 1000 },
        { dump: 'video-screen' },
        { click: playPath },
        { wait: 6000 },
        { dump: 'playing' },
        { wait: 7000 },
        { dump: 'after-the-film' },
      ],
    };
    const file = join(work, 'scenario.json');
    writeFileSync(file, JSON.stringify(scenario));
    const expected = desktopRun(['--data-dir', join(work, 'desktop-data'), '--script', file]);
    const screens = expected
      .trim()
      .split('\n')
      .map((line) => JSON.parse(line).model.screens);
    // The film's end moves the game on from the video screen.
    assert.deepEqual(screens.slice(0, 4), [['firstScreen'], ['firstScreen'], ['videoScreen'], ['videoScreen']]);
    assert.ok(!screens[4].includes('videoScreen'), `after the film: ${screens[4]}`);

    // In a host page before run: the page's own saves are left alone.
    const page = await newPage({ width: 1280, height: 800 });
    await page.goto(server.url + 'host.html');
    const frame = await (await page.$('#game')).contentFrame();
    await frame.waitForFunction(() => window.pomvale, { timeout: 30000 });
    const inPage = await frame.evaluate((s) => window.pomvale.scenario(s), scenario);
    assert.deepEqual(inPage, { status: 0, error: '', output: expected });
    const again = await frame.evaluate((s) => window.pomvale.scenario(JSON.stringify(s)), scenario);
    assert.deepEqual(again, inPage);
    assert.equal(await frame.evaluate(() => localStorage.length), 0);

    // Once the page's game runs, its one model is taken.
    await page.click('#start');
    await waitForFrames(frame);
    const refused = await frame.evaluate((s) => window.pomvale.scenario(s), scenario);
    assert.equal(refused.status, 2);
    assert.match(refused.error, /the game is running in this page/);
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });

  test('a scenario the page cannot play is refused with the step named', async () => {
    const page = await newPage({ width: 800, height: 600 });
    await page.goto(server.url + 'host.html');
    const frame = await (await page.$('#game')).contentFrame();
    await frame.waitForFunction(() => window.pomvale, { timeout: 30000 });
    const cases = [
      [{ steps: [{ wait: 10 }, { click: 'pomvale.nothing' }] }, /step 2 .*no node at "pomvale.nothing"/],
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

  test('the title screen looks like the desktop build at the same game time', async () => {
    // Both letterboxed in a 1280 x 800 window, once the start button is in.
    const at = startButtonReadyMs + 1000;
    const desktopShot = join(work, 'desktop.png');
    const file = join(work, 'shot.json');
    writeFileSync(file, JSON.stringify({ seed: 42, steps: [{ wait: at }, { screenshot: desktopShot }] }));
    desktopRun(['--window', '1280x800', '--data-dir', join(work, 'shot-data'), '--script', file]);
    const page = await newPage({ width: 1280, height: 800 });
    await page.goto(server.url + `index.html?seed=42&hold=${at}`);
    await waitForFrames(page);
    await waitForGameTime(page, at);
    assert.equal((await model(page)).time_ms, at);
    const webShot = await page.screenshot();
    writeFileSync(join(work, 'web.png'), webShot);
    // The logo's word is SVG text, laid out by each SVG renderer's own text
    // engine (librsvg's Pango, Chromium's): their letter spacing differs, so
    // its box (page pixels) is left out; everything else is compared.
    const logoWord = { left: 320, right: 960, top: 310, bottom: 485 };
    const result = await measurePictures([readFileSync(desktopShot), webShot], ([a, b], box) => {
      if (a.width !== b.width || a.height !== b.height)
        return { size: [a.width, a.height, b.width, b.height] };
      let sum = 0;
      let far = 0;
      let count = 0;
      for (let i = 0; i < a.width * a.height * 4; i += 4) {
        const x = (i / 4) % a.width;
        const y = Math.floor(i / 4 / a.width);
        if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) continue;
        ++count;
        const d = Math.max(
          Math.abs(a.data[i] - b.data[i]),
          Math.abs(a.data[i + 1] - b.data[i + 1]),
          Math.abs(a.data[i + 2] - b.data[i + 2]),
        );
        sum += d;
        if (d > 48) ++far;
      }
      return { mean: sum / count, farShare: far / count };
    }, logoWord);
    figures.titleScreenVsDesktop = result;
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
    await waitForGameTime(page, 3000);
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
