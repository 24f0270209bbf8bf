// The window's web process failing for good: one that cannot start, and a page whose process crashes
// again and again after it is up, end the program through its fatal-error dialog with status 1; that
// dialog, as every message dialog with a long text, fits a small screen. A library preloaded into the
// program (fixtures/end_web_process.c), which the engine passes on to its processes, ends the web
// processes where a driver's session could not be had; the dialog is seen and answered with the X
// tools.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, it } from 'node:test';
import {
  WAIT_MS,
  demoBinary,
  invoke,
  launch,
  launchOwned,
  prepareRun,
  processAlive,
  tempDir,
  waitUntil,
  webProcessPids,
  withTimeout,
} from './harness.mjs';
import { simulator } from './hidsim.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const DIALOG_TITLE = 'Brinvex Configurator';
// The bound of the wait for the fatal-error dialog of a program that starts and fails: it writes its
// backtrace with names before the dialog. On a busy machine the ThreadSanitizer build took up to 15 s
// to reach its failure and 7 s more to write the backtrace.
const DIALOG_MS = 60000;
// The bound of a crash loop: four ends within a minute, and the time the loads take.
const CRASH_LOOP_MS = 90000;

let preloadDir;
let preload;
before(() => {
  preloadDir = tempDir('brinvex-e2e-preload-');
  preload = path.join(preloadDir, 'end_web_process.so');
  execFileSync('cc', ['-shared', '-fPIC', '-o', preload, path.join(here, 'fixtures', 'end_web_process.c')]);
});
after(() => fs.rmSync(preloadDir, { recursive: true, force: true }));

/** The X display the program `pid` runs on. */
function displayOf(pid) {
  return /(?:^|\0)DISPLAY=([^\0]*)/.exec(fs.readFileSync(`/proc/${pid}/environ`, 'utf8'))[1];
}

/** Runs an X tool on `display`; answers what it printed. */
function xTool(display, tool, ...args) {
  return execFileSync(tool, args, {
    env: { ...process.env, DISPLAY: display },
    encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'pipe'],
    timeout: WAIT_MS,
  });
}

/**
 * The shown window titled `title` on `display`, as a dialog: its X id, place and size, and whether it
 * is modal. null while there is none.
 */
function shownDialog(display, title) {
  const x = (...args) => xTool(display, ...args);
  let id;
  try {
    [id] = x('xdotool', 'search', '--onlyvisible', '--name', `^${title}$`).split('\n').filter(Boolean);
  } catch {
    return null; // none yet: xdotool fails when it finds nothing (or a window went while it looked)
  }
  if (!id) return null;
  const geometry = Object.fromEntries(
    x('xdotool', 'getwindowgeometry', '--shell', id).split('\n').filter(Boolean).map((line) => line.split('=')),
  );
  const props = x('xprop', '-id', id, '_NET_WM_STATE');
  return {
    id,
    x: Number(geometry.X),
    y: Number(geometry.Y),
    width: Number(geometry.WIDTH),
    height: Number(geometry.HEIGHT),
    modal: props.includes('_NET_WM_STATE_MODAL'),
  };
}

function assertOnScreen(dialog, [width, height], what) {
  const where = `${dialog.width}x${dialog.height}+${dialog.x}+${dialog.y}`;
  assert.ok(dialog.x >= 0 && dialog.y >= 0, `${what}: the dialog at ${where}`);
  assert.ok(dialog.x + dialog.width <= width && dialog.y + dialog.height <= height, `${what}: the dialog at ${where}`);
}

/**
 * Starts the demo program with the preloaded library and `env`, on a screen of `screen` pixels.
 * Answers { stderr(), log(), exited, fatalDialog(), answer(dialog), close() }.
 */
async function start({ env, screen }) {
  const run = await prepareRun({ binary: demoBinary, screen });
  const LD_PRELOAD = [preload, process.env.LD_PRELOAD].filter(Boolean).join(':');
  const child = spawn(run.program, [], { env: { ...run.env, ...env, LD_PRELOAD }, stdio: ['ignore', 'ignore', 'pipe'] });
  let err = '';
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (d) => {
    err += d;
  });
  let ended = null;
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  exited.then((how) => {
    ended = how;
  });
  const display = run.env.DISPLAY;
  const logFile = path.join(run.dataHome, 'brinvex.configurator.v2', 'logs', 'logs.log');
  return {
    stderr: () => err,
    log: () => (fs.existsSync(logFile) ? fs.readFileSync(logFile, 'utf8') : ''),
    exited,
    /** Waits for the fatal-error dialog; fails at once when the program ends without it. */
    async fatalDialog(timeoutMs = DIALOG_MS) {
      const seen = await waitUntil(() => shownDialog(display, DIALOG_TITLE) ?? ended, 'the fatal-error dialog', timeoutMs).catch(
        (e) => assert.fail(`${e.message}; the program said:\n${err}\nits log:\n${this.log()}`),
      );
      if (!seen.id) assert.fail(`the program ended (${JSON.stringify(seen)}) without its dialog:\n${err}`);
      return seen;
    },
    /** Presses Return in the dialog, which its OK button takes. */
    answer(dialog) {
      xTool(display, 'xdotool', 'windowfocus', '--sync', dialog.id);
      xTool(display, 'xdotool', 'key', 'Return');
    },
    async close() {
      if (processAlive(child.pid)) child.kill('SIGKILL');
      await withTimeout(exited, WAIT_MS, 'the end of the program').catch(() => {});
      run.remove();
    },
  };
}

/** The fatal-error dialog is modal; answered, the program ends with status 1. */
async function answerAndEnd(app, dialog) {
  assert.equal(dialog.modal, true, 'the dialog is modal');
  app.answer(dialog);
  assert.deepEqual(await withTimeout(app.exited, WAIT_MS, 'the end of the program'), { code: 1, signal: null });
}

describe('a web process that cannot start', () => {
  it('ends the program through the fatal-error dialog, which names it, with status 1', async () => {
    const app = await start({ env: { END_WEB_PROCESS_EXIT: '127' } });
    try {
      const dialog = await app.fatalDialog();
      assert.match(app.stderr(), /\nthe interface's web process could not start\nGLib: readPIDFromPeer: .*\nBacktrace/);
      assert.match(app.log(), /GLib: readPIDFromPeer: Unexpected short read from PID socket/);
      await answerAndEnd(app, dialog);
    } finally {
      await app.close();
    }
  });
});

describe('a page whose web process crashes again and again after it is up', () => {
  it('is loaded again three times, then the fourth end within a minute ends the program', async () => {
    const app = await launchOwned({ binary: demoBinary, env: simulator().env(''), keepAfterPageLoss: true });
    const display = displayOf(app.pid);
    const log = path.join(app.dataHome, 'brinvex.configurator.v2', 'logs', 'logs.log');
    const reloads = () => (fs.readFileSync(log, 'utf8').match(/the web process of the window ended: it crashed; loading the interface again/g) ?? []).length;
    try {
      for (let crash = 1; crash <= 4; crash += 1) {
        // Each time the page has said it is ready (the answer comes once the window took it), which
        // does not save it.
        assert.deepEqual(await invoke(app.driver, 'platform:ready'), { ok: true, value: null });
        const [web] = webProcessPids(app.pid);
        assert.ok(web, 'the window has a web process');
        process.kill(web, 'SIGKILL');
        if (crash === 4) break;
        await waitUntil(() => reloads() === crash, `reload ${crash} in the log`);
        await waitUntil(() => webProcessPids(app.pid).some((pid) => pid !== web), 'a new web process');
        await app.attachAgain();
      }
      const dialog = await waitUntil(() => shownDialog(display, DIALOG_TITLE), 'the fatal-error dialog', DIALOG_MS);
      const reason = 'the web process of the window ended: it crashed; it has ended 4 times within 60 seconds';
      assert.ok(app.stderr().includes(`uncaught exception std::runtime_error:\n${reason}\nBacktrace`), app.stderr());
      assert.equal(reloads(), 3);
      assert.equal(dialog.modal, true, 'the dialog is modal');
      xTool(display, 'xdotool', 'windowfocus', '--sync', dialog.id);
      xTool(display, 'xdotool', 'key', 'Return');
      assert.deepEqual(await withTimeout(app.exited, WAIT_MS, 'the end of the program'), { code: 1, signal: null });
    } finally {
      await app.close();
    }
  });
});

describe('the fatal-error dialog with its backtrace on a 1024x768 screen', () => {
  it('fits the screen, with its OK button', async () => {
    // The web processes end as the page loads, four times within a minute: the program ends.
    const app = await start({ env: { END_WEB_PROCESS_AFTER_MS: '400' }, screen: '1024x768' });
    try {
      const dialog = await app.fatalDialog(CRASH_LOOP_MS);
      assert.match(app.stderr(), /Backtrace \(most recent call last\):\n( \d+# .*\n){10}/, 'a long backtrace');
      assertOnScreen(dialog, [1024, 768], 'the fatal-error dialog');
      await answerAndEnd(app, dialog);
    } finally {
      await app.close();
    }
  });
});

describe('message dialogs on a 1024x768 screen', () => {
  let app;
  let display;
  before(async () => {
    app = await launch({ screen: '1024x768' });
    display = displayOf(app.pid);
  });
  after(async () => {
    await app?.close();
  });

  it('fit the screen, a long text whole in them', async () => {
    const longText = Array.from({ length: 80 }, (_, i) => `line ${i + 1} of a long report`).join('\n');
    const cases = [
      { what: 'a short question', title: 'Short question', text: 'Update now?', yes_no: true, response: 'yes' },
      { what: 'a long text', title: 'Long text', text: longText, yes_no: false, response: 'ok' },
    ];
    for (const c of cases) {
      const pending = invoke(app.driver, 'test_message', { text: c.text, title: c.title, yes_no: c.yes_no, kind: 'info', blocking: true });
      const dialog = await waitUntil(() => shownDialog(display, c.title), `the dialog of ${c.what}`);
      assertOnScreen(dialog, [1024, 768], c.what);
      const [open] = (await invoke(app.driver, 'test_dialogs')).value;
      assert.equal(open.text, c.text, c.what);
      assert.equal((await invoke(app.driver, 'test_respond', { response: c.response })).value, true, c.what);
      assert.deepEqual(await pending, { ok: true, value: true }, c.what);
    }
  });
});
