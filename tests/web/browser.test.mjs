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

async function openMiniGame(viewport, name) {
  const page = await newPage(viewport);
  await page.goto(server.url + 'index.html?mini-game=' + name);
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

// The middle of a live node, by its name path, in page pixels.
async function centreOf(target, path) {
  const box = await target.evaluate((p) => window.pomvale.locate(p), path);
  assert.ok(box, `no node at ${path}`);
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// Whether a page point is inside the viewport the page has now.
async function inView(target, point) {
  const [width, height] = await target.evaluate(() => [window.innerWidth, window.innerHeight]);
  return point.x >= 0 && point.y >= 0 && point.x < width && point.y < height;
}

async function gameTime(target) {
  return (await model(target)).time_ms;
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
const choicePath = 'pomvale.mainCont.screenBase.chooseAnimalScreen';
const nickFieldPath = `${choicePath}.nickNamePan.nickNameEditor.txt`;
const nickButtonPath = `${choicePath}.nickNamePan.nickNameEditor.bott`;
const hippoPath = `${choicePath}.mc.anim_1`;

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

describe('the mini-games alone in the page', () => {
  // Each shows itself in the dump under its own name, as on the desktop.
  for (const [name, part] of [['match-three', 'matchThree'], ['cards', 'cards'], ['knock-down', 'knockDown']]) {
    test(`?mini-game=${name} opens it alone, playing`, async () => {
      const page = await openMiniGame({ width: 1280, height: 800 }, name);
      await waitForGameTime(page, 3000);
      const m = await model(page);
      assert.ok(m.model[part], `no ${part} in ${Object.keys(m.model)}`);
      assert.deepEqual(m.model.screens, []);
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
    // Saves in memory, as a desktop run in a fresh data folder: every run alike.
    const inPage = await frame.evaluate((s) => window.pomvale.scenario(s), scenario);
    assert.deepEqual(inPage, { status: 0, error: '', output: expected });
    const again = await frame.evaluate((s) => window.pomvale.scenario(JSON.stringify(s)), scenario);
    assert.deepEqual(again, inPage);
    assert.equal(await frame.evaluate(() => localStorage.length), 0);

    // Saves in the page's storage, as in a data folder: a second run, in
    // another window size, plays on from what the first flushed, as the
    // desktop's does; the live game's own save is not touched.
    const runs = [['first', []], ['second', ['--window', '1280x800']]];
    const folder = join(work, 'kept-data');
    for (const [label, args] of runs) {
      const desktopOutput = desktopRun(['--data-dir', folder, ...args, '--script', file]);
      const options = { dataDir: 'kept', ...(args.length ? { window: args[1] } : {}) };
      const run = await frame.evaluate((s, o) => window.pomvale.scenario(s, o), scenario, options);
      assert.deepEqual(run, { status: 0, error: '', output: desktopOutput }, label);
    }
    assert.ok(
      (await frame.evaluate(() => Object.keys(localStorage))).every((key) => key.startsWith('pomvale:kept/')),
    );

    // Once the page's game runs, its one model is taken.    // Once the page's game runs, its one model is taken.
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

// A phone: touch only, pixel ratio 2 (the browser's touch emulation makes
// its pointer coarse, as a real phone's is).
const phone = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const upright = { ...phone, width: phone.height, height: phone.width };

// Turns the phone between landscape and upright; done once the game has
// refitted its canvas to the new window. The page's resize event comes at the
// browser's next rendering step, which under load is well after the viewport
// changed: until then a node is located where it was drawn before the turn.
async function turnTo(page, viewport) {
  const before = (await stats(page)).page.fit;
  await page.setViewport(viewport);
  await page.waitForFunction(
    async (w, fit) => window.innerWidth === w && (await window.pomvale.stats()).page.fit !== fit,
    { timeout: 30000, polling: 50 },
    viewport.width,
    before,
  );
}

// A first start by touch alone, from the title to the nickname panel with the
// page's text entry focused over the field (which opens a phone's keyboard).
async function touchToNickname(page, beforeStart = async () => {}) {
  await page.goto(server.url + 'index.html?seed=42');
  await waitForFrames(page);
  await waitForGameTime(page, startButtonReadyMs);
  await beforeStart();
  const start = await centreOf(page, startPath);
  assert.ok(await inView(page, start), `the start button at ${JSON.stringify(start)} is off-screen`);
  await page.touchscreen.tap(start.x, start.y);
  await waitForScreens(page, ['videoScreen']);
  let at = await gameTime(page);
  await waitForGameTime(page, at + 600);
  const play = await centreOf(page, playPath);
  await page.touchscreen.tap(play.x, play.y);
  await waitForGameTime(page, at + 1200);
  // The film's closing area, away from its middle.
  const { canvas, page: placed } = await stats(page);
  await page.touchscreen.tap(placed.x + 200 * canvas.scale * placed.fit,
    placed.y + 200 * canvas.scale * placed.fit);
  await waitForScreens(page, ['chooseAnimalScreen']);
  at = await gameTime(page);
  await waitForGameTime(page, at + 1500);
  const field = await centreOf(page, nickFieldPath);
  await page.touchscreen.tap(field.x, field.y);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'pomvale-text-entry');
}

// OK, then the hippo, then the map; the name is what the game stored.
async function touchToMap(page) {
  const ok = await centreOf(page, nickButtonPath);
  await page.touchscreen.tap(ok.x, ok.y);
  // The keyboard goes with the panel.
  assert.notEqual(await page.evaluate(() => document.activeElement.id), 'pomvale-text-entry');
  // The panel leaves and the animals take presses again once it has gone.
  await page.waitForFunction(async (path) => (await window.pomvale.locate(path)) === null,
    { timeout: 30000, polling: 100 }, nickButtonPath);
  await waitForGameTime(page, (await gameTime(page)) + 300);
  const hippo = await centreOf(page, hippoPath);
  await page.touchscreen.tap(hippo.x, hippo.y);
  await waitForScreens(page, ['map']);
  return (await model(page)).stores.PomvaleNew11.nickName;
}

async function entryValue(page) {
  return page.evaluate(() => document.getElementById('pomvale-text-entry').value);
}

describe('scenarios in the page as on the desktop', () => {
  test('a kill ends the page with only what was flushed kept, as a killed process', async () => {
    const killing = {
      seed: 5,
      steps: [{ wait: 2000 }, { click: [800, 451] }, { dump: 'before' }, { kill: true }, { dump: 'never' }],
    };
    const after = { seed: 5, steps: [{ dump: 'after' }] };
    const folder = join(work, 'killed-data');
    const killingFile = join(work, 'killing.json');
    const afterFile = join(work, 'after.json');
    writeFileSync(killingFile, JSON.stringify(killing));
    writeFileSync(afterFile, JSON.stringify(after));
    let killedOutput = '';
    try {
      desktopRun(['--data-dir', folder, '--script', killingFile]);
      assert.fail('the desktop run was not killed');
    } catch (e) {
      assert.equal(e.signal, 'SIGKILL');
      killedOutput = e.stdout;
    }
    const afterOutput = desktopRun(['--data-dir', folder, '--script', afterFile]);

    const page = await newPage({ width: 1280, height: 800 });
    await page.goto(server.url + 'host.html');
    let frame = await (await page.$('#game')).contentFrame();
    await frame.waitForFunction(() => window.pomvale, { timeout: 30000 });
    const killed = await frame.evaluate((s) => window.pomvale.scenario(s, { dataDir: 'k' }), killing);
    assert.deepEqual(killed, { status: 137, error: '', output: killedOutput });
    // The page goes as the process did, and comes back to what was saved.
    await frame.waitForNavigation();
    frame = await (await page.$('#game')).contentFrame();
    await frame.waitForFunction(() => window.pomvale, { timeout: 30000 });
    const next = await frame.evaluate((s) => window.pomvale.scenario(s, { dataDir: 'k' }), after);
    assert.deepEqual(next, { status: 0, error: '', output: afterOutput });
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });

  test("the desktop's opening scenario plays to the same dumps, saves and all", async () => {
    // Taken as it is from the end-to-end test of the desktop binary.
    const script = readFileSync(join(repo, 'tests/e2e/opening.sh'), 'utf8');
    const opening = script.match(/<<'JSON'\n([\s\S]*?)\nJSON\n/)[1];
    const file = join(work, 'opening.json');
    writeFileSync(file, opening);
    const folder = join(work, 'opening-data');
    // Then a run that only looks: it starts from what the first one saved.
    const look = JSON.stringify({ steps: [{ dump: 'again' }] });
    const lookFile = join(work, 'look.json');
    writeFileSync(lookFile, look);
    const expected = [
      [opening, desktopRun(['--data-dir', folder, '--script', file])],
      [look, desktopRun(['--data-dir', folder, '--script', lookFile])],
    ];
    const page = await newPage({ width: 1280, height: 800 });
    await page.goto(server.url + 'host.html');
    const frame = await (await page.$('#game')).contentFrame();
    await frame.waitForFunction(() => window.pomvale, { timeout: 30000 });
    for (const [scenario, output] of expected) {
      const run = await frame.evaluate((s) => window.pomvale.scenario(s, { dataDir: 'opening' }), scenario);
      assert.deepEqual(run, { status: 0, error: '', output });
    }
    assert.match(expected[1][1], /"nickName":"Léa"/);
    await page.browserContext().close();
  });

  test('the live page finds a node by its name path', async () => {
    const page = await openGame({ width: 1280, height: 800 });
    const box = await page.evaluate(() => window.pomvale.locate('pomvale.mainCont'));
    // The design canvas, letterboxed at 0.8 below a bar of 40 (its content
    // may reach past the canvas' edges).
    assert.deepEqual([box.x, box.y], [0, 40]);
    assert.ok(box.width >= 1280 && box.height >= 720.8, JSON.stringify(box));
    assert.equal(await page.evaluate(() => window.pomvale.locate('pomvale.nothing')), null);
    await page.browserContext().close();
  });
});

describe('phones, tablets and windows that change', () => {
  test('a first start by touch alone gets past the nickname, typed or pasted', async () => {
    const typed = async () => {
      // Landscape, then turned upright before the start: the start button
      // stays in view and takes the tap.
      const page = await newPage(phone);
      await touchToNickname(page, () => turnTo(page, upright));
      // An on-screen keyboard's input method: "Lé" composed, then committed;
      // nothing reaches the game until it is.
      const cdp = await page.createCDPSession();
      await cdp.send('Input.imeSetComposition', { text: 'L', selectionStart: 1, selectionEnd: 1 });
      await cdp.send('Input.imeSetComposition', { text: 'Lé', selectionStart: 2, selectionEnd: 2 });
      await cdp.send('Input.insertText', { text: 'Lé' });
      await page.keyboard.sendCharacter('a');
      assert.equal(await entryValue(page), 'Léa');
      // The rotate hint shows while upright, and not once turned back.
      assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display), 'block');
      await turnTo(page, phone);
      assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display), 'none');
      const name = await touchToMap(page);
      assert.deepEqual(page.errors, []);
      await page.browserContext().close();
      return name;
    };
    const pasted = async () => {
      const page = await newPage(upright);
      await page.browserContext().overridePermissions(server.url.slice(0, -1),
        ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
      await touchToNickname(page);
      // Longer than the field takes: the game keeps its first 12 letters,
      // and the page's input shows what the game kept.
      await page.evaluate(() => navigator.clipboard.writeText('Léa la lionne du zoo'));
      await page.keyboard.press('KeyV', { commands: ['Paste'] });
      assert.equal(await entryValue(page), 'Léa la lionn');
      const name = await touchToMap(page);
      assert.deepEqual(page.errors, []);
      await page.browserContext().close();
      return name;
    };
    // One after the other: a page not in front gets no animation frames.
    assert.equal(await typed(), 'Léa');
    assert.equal(await pasted(), 'Léa la lionn');
  });

  test('a resized window refits the game, and presses land where they are drawn', async () => {
    const page = await newPage({ width: 1280, height: 800 });
    await page.goto(server.url + 'index.html?seed=42');
    await waitForFrames(page);
    await waitForGameTime(page, startButtonReadyMs);
    const before = await stats(page);
    // Narrower than the game: the whole window, smaller, centred on black.
    await page.setViewport({ width: 700, height: 900 });
    await page.waitForFunction(async () => (await window.pomvale.stats()).page.fit < 1, { polling: 50 });
    const after = await stats(page);
    // The game's own numbers stay as read at start.
    assert.deepEqual(after.canvas, before.canvas);
    assert.equal(after.window.width, 1280);
    assert.ok(Math.abs(after.page.fit - 700 / 1280) < 1e-9, `fit ${after.page.fit}`);
    assert.equal(after.page.x, 0);
    assert.equal(after.page.y, Math.round((900 - 800 * after.page.fit) / 2));
    const box = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return [r.left, r.top, r.width, r.height];
    });
    assert.deepEqual(box, [0, after.page.y, 700, 800 * after.page.fit]);
    const start = await centreOf(page, startPath);
    assert.ok(await inView(page, start));
    await page.mouse.click(start.x, start.y);
    await waitForScreens(page, ['videoScreen']);
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });
});

describe('hidden tabs and lost pictures', () => {
  test('a hidden tab suspends the sound and the game, which go on together on return', async () => {
    const page = await newPage({ width: 1280, height: 800 });
    await page.goto(server.url + 'index.html?seed=42');
    await waitForFrames(page);
    await waitForGameTime(page, startButtonReadyMs);
    await page.mouse.click(...Object.values(await centreOf(page, startPath)));
    await waitForScreens(page, ['videoScreen']);
    await page.waitForFunction(async () => (await window.pomvale.stats()).audioRunning, { polling: 50 });
    // Another tab in front hides this one.
    const other = await page.browserContext().newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'hidden');
    await page.waitForFunction(async () => !(await window.pomvale.stats()).audioRunning, { polling: 50 });
    const hiddenAt = await gameTime(page);
    await new Promise((done) => setTimeout(done, 1500));
    // The game's clock stood still (no frames while hidden).
    assert.ok((await gameTime(page)) - hiddenAt <= 250, 'the game ran on in a hidden tab');
    await other.close();
    await page.bringToFront();
    await page.waitForFunction(async () => (await window.pomvale.stats()).audioRunning, { polling: 50 });
    await waitForGameTime(page, hiddenAt + 500);
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });

  test('a lost WebGL context is told after a while and redrawn whole once given back', async () => {
    const page = await newPage({ width: 1280, height: 800 });
    await page.goto(server.url + 'index.html?seed=42');
    await waitForFrames(page);
    await waitForGameTime(page, 3000);
    const sky = [[640, 100], [100, 400], [1200, 700]];
    const drawn = async () =>
      (await measurePictures([await page.screenshot()], rgbAt, sky)).every((rgb) => rgb.some((v) => v > 40));
    assert.ok(await drawn());
    await page.evaluate(() => {
      window.loseContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
      window.loseContext.loseContext();
    });
    await page.waitForFunction(async () => (await window.pomvale.stats()).contextLost, { polling: 50 });
    await page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 6000 });
    assert.match(await page.evaluate(() => document.getElementById('message').textContent), /Recharge la page/);
    await page.evaluate(() => window.loseContext.restoreContext());
    await page.waitForFunction(async () => (await window.pomvale.stats()).contextsRestored === 1, { polling: 50 });
    assert.equal(await page.evaluate(() => document.getElementById('message').hidden), true);
    await waitForGameTime(page, (await gameTime(page)) + 1000);
    assert.ok(await drawn(), 'the picture did not come back');
    await page.browserContext().close();
  });
});

// Bytes over the wire (gzipped where the server has twins) and time from the
// page's request to the game's first frame, on an emulated link.
async function loadOver(megabitsPerSecond) {
  const page = await newPage({ width: 1280, height: 800 });
  await page.emulateNetworkConditions({
    download: (megabitsPerSecond * 1e6) / 8,
    upload: (megabitsPerSecond * 1e6) / 8,
    latency: 40,
  });
  // The bar as the page shows it, every 50 ms from the first paint until it goes.
  await page.evaluateOnNewDocument(() => {
    window.barSeen = [];
    const look = setInterval(() => {
      const bar = document.getElementById('loading');
      if (!bar) return;
      if (bar.hidden) {
        clearInterval(look);
        return;
      }
      window.barSeen.push(parseFloat(document.getElementById('loading-fill').style.width) || 0);
    }, 50);
  });
  await page.goto(server.url + 'index.html', { waitUntil: 'domcontentloaded' });
  await waitForFrames(page, 1);
  const { firstFrameAtMs } = await stats(page);
  const wire = await page.evaluate((until) => {
    const entries = performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'));
    return entries.filter((e) => e.responseEnd <= until).reduce((sum, e) => sum + e.transferSize, 0);
  }, firstFrameAtMs);
  const bar = await page.evaluate(() => window.barSeen);
  assert.equal(await page.evaluate(() => document.getElementById('loading').hidden), true);
  await page.browserContext().close();
  return { firstFrameAtMs: Math.round(firstFrameAtMs), bytesToFirstFrame: wire, bar };
}

describe('loading', () => {
  test('a bar shows the bytes coming in, and the first frame comes soon on slow links', async () => {
    for (const mbps of [9, 1.6]) {
      const { firstFrameAtMs, bytesToFirstFrame, bar } = await loadOver(mbps);
      figures[`${mbps} Mbit/s`] = { firstFrameAtMs, bytesToFirstFrame };
      const widths = bar;
      assert.ok(widths.length > 3, `the bar was up for too short a time: ${widths}`);
      assert.ok(widths.some((w) => w > 0 && w < 100), `the bar never moved: ${widths}`);
      assert.ok(widths.every((w, i) => i === 0 || w >= widths[i - 1]), 'the bar went back');
      assert.ok(bytesToFirstFrame < 1.5e6, `${bytesToFirstFrame} bytes before the first frame`);
    }
  });

  test('a failed download of the data says so in French', async () => {
    server.refuse = (path) => path.endsWith('.data');
    try {
      const page = await newPage({ width: 1280, height: 800 });
      await page.goto(server.url + 'index.html');
      await page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 30000 });
      assert.equal(await page.evaluate(() => document.getElementById('message').textContent),
        'Le jeu ne peut pas se charger.');
      assert.equal(await page.evaluate(() => document.getElementById('loading').hidden), true);
      await page.browserContext().close();
    } finally {
      server.refuse = null;
    }
  });

  test('with storage refused the game plays on', async () => {
    const page = await newPage({ width: 1280, height: 800 });
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'localStorage', {
        get() {
          throw new DOMException('The storage is off', 'SecurityError');
        },
      });
    });
    await page.goto(server.url + 'index.html?seed=42');
    await waitForFrames(page);
    await waitForGameTime(page, startButtonReadyMs);
    await page.mouse.click(...Object.values(await centreOf(page, startPath)));
    await waitForScreens(page, ['videoScreen']);
    // Said on the console, and nothing else went wrong.
    assert.ok(page.errors.length > 0 && page.errors.every((e) => /localStorage/.test(e)), page.errors.join('\n'));
    await page.browserContext().close();
  });
});

describe('installable and offline', () => {
  test('the second start needs no network, and the page can go on a home screen', async () => {
    const page = await openGame({ width: 1280, height: 800 });
    // Every file kept by the service worker once the title is up.
    await page.waitForFunction(
      async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return Boolean(registration && registration.active);
      },
      { timeout: 30000, polling: 100 },
    );
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      const response = await fetch(link.href);
      const json = await response.json();
      const icons = await Promise.all(json.icons.map((icon) => fetch(icon.src).then((r) => r.ok)));
      return { json, icons };
    });
    assert.equal(manifest.json.short_name, 'Pomvale');
    assert.deepEqual(manifest.icons, manifest.json.icons.map(() => true));

    // No network for the page, and a server that fails whatever reaches it.
    const asked = [];
    server.refuse = (path) => asked.push(path) > 0;
    try {
      await page.setOfflineMode(true);
      await page.reload();
      await waitForFrames(page);
      await waitForScreens(page, ['firstScreen']);
    } finally {
      server.refuse = null;
    }
    // Only the page itself is asked for first, in case a new build is out.
    assert.ok(asked.every((path) => /(\/|\.html)$/.test(path)), asked.join(' '));
    assert.deepEqual(page.errors.filter((e) => !/503|ERR_INTERNET_DISCONNECTED/.test(e)), []);
    await page.browserContext().close();
  });
});

describe('saves on a shared or full storage', () => {
  // Runs before the page's own scripts: fills the origin's localStorage to the
  // last character but `room`, with a damaged save among it.
  function fillStorage(damaged, room) {
    if (localStorage.length > 0) return;
    localStorage.setItem('pomvale:PomvaleNew11', damaged);
    localStorage.setItem('spare', 'x'.repeat(room));
    let n = 0;
    for (let size = 1 << 20; size > 0; ) {
      try {
        localStorage.setItem('filler-' + n, 'x'.repeat(size));
        n += 1;
      } catch (e) {
        size >>= 1;
      }
    }
    localStorage.removeItem('spare');
  }

  async function startOnFullStorage(damaged, room) {
    const page = await newPage({ width: 1280, height: 800 });
    const messages = [];
    page.on('console', (m) => messages.push(m.text()));
    await page.evaluateOnNewDocument(fillStorage, damaged, room);
    await page.goto(server.url + 'index.html?seed=42');
    await waitForFrames(page);
    const saves = await page.evaluate(() =>
      Object.keys(localStorage)
        .filter((k) => k.startsWith('pomvale:'))
        .map((k) => [k, localStorage.getItem(k)]),
    );
    return { page, messages, saves };
  }

  const damaged = '{"ArObjStates": [' + '1,'.repeat(2000);

  test('a damaged save on a full storage is moved aside when its copy fits once it is gone', async () => {
    // Room for the longer name of the copy, not for a second copy.
    const { page, messages, saves } = await startOnFullStorage(damaged, 200);
    assert.equal(saves.length, 1, JSON.stringify(saves.map(([k]) => k)));
    assert.match(saves[0][0], /^pomvale:PomvaleNew11\.damaged-\d{8}-\d{6}$/);
    assert.equal(saves[0][1], damaged);
    const said = messages.filter((m) => /is damaged/.test(m));
    assert.equal(said.length, 1, messages.join('\n'));
    assert.match(said[0], new RegExp(`moved aside as '${saves[0][0].replace(/\./g, '\\.')}'`));
    assert.ok((await model(page)).model.model.ArObjStates.every((animal) => animal.MOOD_BAR_VOLUME === 100));
    await page.browserContext().close();
  });

  test('a damaged save with no room at all for its copy is said to be dropped', async () => {
    const { page, messages, saves } = await startOnFullStorage(damaged, 0);
    assert.deepEqual(saves, []);
    const said = messages.filter((m) => /is damaged/.test(m));
    assert.equal(said.length, 1, messages.join('\n'));
    assert.match(said[0], /no room for a copy; dropped/);
    assert.doesNotMatch(said[0], /moved aside/);
    assert.ok((await model(page)).model.model.ArObjStates.every((animal) => animal.MOOD_BAR_VOLUME === 100));
    await page.browserContext().close();
  });

  test('keys that are not the game\'s are neither read into it nor written again', async () => {
    const page = await newPage({ width: 1280, height: 800 });
    await page.evaluateOnNewDocument(() => {
      if (localStorage.length === 0) {
        localStorage.setItem('someone-else', '{"musicOn": true}');
        localStorage.setItem('PomvaleMusic', '{"musicOn": true}');
        localStorage.setItem('pomvale:PomvaleMusic', JSON.stringify({ musicOn: false, stray: 'x'.repeat(100000) }));
      }
      // Every item the page writes, in order.
      window.writtenItems = [];
      const setItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function (key, value) {
        window.writtenItems.push([key, value.length]);
        return setItem.call(this, key, value);
      };
    });
    await page.goto(server.url + 'index.html?seed=42');
    await waitForFrames(page);
    await waitForGameTime(page, 500);
    const started = await model(page);
    assert.deepEqual(started.model.music, { on: false, volume: 0 });
    assert.deepEqual(Object.keys(started.stores).sort(), ['PomvaleMusic', 'PomvaleNew11']);
    assert.deepEqual(started.stores.PomvaleMusic, { musicOn: false });

    // The speaker's flush writes the music store, its own key alone.
    const speaker = await pagePoint(page, 1540, 62);
    await page.mouse.click(speaker.x, speaker.y);
    await page.waitForFunction(async () => (await window.pomvale.model()).model.music.on, {
      timeout: 10000,
      polling: 50,
    });
    assert.deepEqual(await page.evaluate(() => window.writtenItems), [['pomvale:PomvaleMusic', 16]]);
    assert.deepEqual(
      await page.evaluate(() => [localStorage.getItem('someone-else'), localStorage.getItem('PomvaleMusic')]),
      ['{"musicOn": true}', '{"musicOn": true}'],
    );
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });
});

describe('figures', () => {
  test('sizes and frame times of the build', async () => {
    const files = JSON.parse(readFileSync(join(webDir, 'files.json'), 'utf8'));
    for (const [key, { name }] of Object.entries(files)) {
      const bytes = readFileSync(join(webDir, name));
      figures[key] = { raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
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
