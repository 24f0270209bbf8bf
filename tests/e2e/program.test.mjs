// The program's own life: a second start, a fatal error in a command, and its end with work pending.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import { invoke, launch, launchOwned, programBinary, tempDir, waitFor, waitUntil, withTimeout } from './harness.mjs';

const visible = `return document.visibilityState === 'visible';`;

// Starts a command from the page without waiting for it; window.__answers[key] is set once it settles.
async function startCommand(driver, key, cmd, args = {}) {
  await driver.executeScript(
    `const [key, cmd, args] = arguments;
     window.__answers = window.__answers || {};
     window.__BRINVEX_IPC__.invoke(cmd, args).then(
       (value) => { window.__answers[key] = { ok: true, value }; },
       (error) => { window.__answers[key] = { ok: false, error: String(error) }; });`,
    key,
    cmd,
    args,
  );
}

async function waitForText(read, text, what) {
  const deadline = Date.now() + 10000;
  while (!read().includes(text)) {
    if (Date.now() > deadline) throw new Error(`${what} never showed ${JSON.stringify(text)}; it has ${JSON.stringify(read())}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

/**
 * Closes the window from its page, as its close button does, and answers how the program ended. The
 * driver's answer to that script can be lost with the window on a busy machine, so only the end of
 * the program tells whether the close was taken.
 */
async function closeFromPage(app, timeoutMs) {
  await app.driver.executeScript('setTimeout(() => window.close(), 0);').catch(() => {});
  return withTimeout(app.exited, timeoutMs, 'the end of the program');
}

describe('a second start', () => {
  it('hands its arguments and folder to the running program and ends with status 0', async () => {
    const app = await launchOwned({ binary: programBinary });
    const cwd = tempDir('brinvex-e2e-cwd-');
    try {
      await waitFor(app.driver, visible);
      const second = spawn(programBinary, ['a', 'b "quoted"'], {
        cwd,
        env: { ...process.env, XDG_RUNTIME_DIR: app.runtimeDir, XDG_DATA_HOME: path.join(cwd, 'data') },
        stdio: ['ignore', 'pipe', 'pipe'],
      });
      let secondOutput = '';
      second.stdout.on('data', (d) => { secondOutput += d; });
      second.stderr.on('data', (d) => { secondOutput += d; });
      const code = await withTimeout(new Promise((r) => second.once('exit', r)), 10000, 'the second start');
      assert.equal(code, 0, secondOutput);
      assert.equal(fs.existsSync(path.join(cwd, 'data')), false, 'the second start wrote no log');
      const quoted = JSON.stringify(programBinary);
      const line = `BrinvexConfiguratorForV2, [${quoted}, "a", "b \\"quoted\\""], ${fs.realpathSync(cwd)}\n`;
      await waitForText(app.stdout, line, 'the running program');
      // The first goes on serving its page.
      assert.equal((await invoke(app.driver, 'platform:store.get', { name: '.settings.dat', key: 'x' })).ok, true);
    } finally {
      await app.close();
      fs.rmSync(cwd, { recursive: true, force: true });
    }
  });
});

describe('a command that throws', () => {
  it('ends the program with status 1, unanswered, refusing requests while the error shows', async () => {
    const app = await launchOwned();
    try {
      await waitFor(app.driver, visible);
      await startCommand(app.driver, 'thrown', 'test_throw', { what: 'slot index 9 out of range' });
      await waitForText(app.stderr, 'slot index 9 out of range', 'standard error');
      assert.match(app.stderr(), /uncaught exception std::logic_error:\nslot index 9 out of range\nBacktrace/);
      // The dialog is open now and the bridge refuses the page.
      const refused = await invoke(app.driver, 'test_echo', { a: 1 });
      assert.deepEqual(refused, { ok: false, error: 'Error: IPC call refused: the program is ending after an error' });
      assert.equal(await app.driver.executeScript('return window.__answers.thrown;'), null);
      // Closing the window takes the dialog with it: that is its answer too.
      const { code } = await closeFromPage(app, 10000);
      assert.equal(code, 1);
    } finally {
      await app.close();
    }
  });
});

describe('closing the window', () => {
  it('ends the program at once with status 0 while a device wait, a file dialog and a task are pending', async () => {
    const app = await launchOwned();
    try {
      await waitFor(app.driver, visible);
      await startCommand(app.driver, 'file', 'test_open_file', { filters: [] });
      // The dialog opens before the delivery thread is held by the device wait.
      await waitUntil(async () => (await invoke(app.driver, 'test_dialogs')).value.length > 0, 'the file dialog to open');
      await startCommand(app.driver, 'task', 'test_later', { ms: 30000 });
      // Never released: the program must end while the command still holds its thread.
      await startCommand(app.driver, 'device', 'test_block', { file: path.join(app.runtimeDir, 'never') });
      const { code, signal } = await closeFromPage(app, 15000);
      assert.deepEqual({ code, signal }, { code: 0, signal: null });
    } finally {
      await app.close();
    }
  });
});

describe('a log file that is no regular file', () => {
  it('ends the start at once with status 101 and the reason, before any window, every time', async () => {
    const home = tempDir('brinvex-e2e-log-');
    const logs = path.join(home, 'data', 'brinvex.configurator.v2', 'logs');
    fs.mkdirSync(logs, { recursive: true });
    fs.mkdirSync(path.join(home, 'run'), { mode: 0o700 });
    spawn('mkfifo', [path.join(logs, 'logs.log')]).once('exit', () => {});
    await waitForText(() => (fs.existsSync(path.join(logs, 'logs.log')) ? 'made' : ''), 'made', 'mkfifo');
    try {
      // The second start finds no running program: the first held the single-instance lock only
      // until it ended.
      for (const start of ['first', 'second']) {
        const child = spawn(programBinary, [], {
          env: { ...process.env, XDG_DATA_HOME: path.join(home, 'data'), XDG_RUNTIME_DIR: path.join(home, 'run') },
          stdio: ['ignore', 'pipe', 'pipe'],
        });
        let err = '';
        child.stderr.on('data', (d) => { err += d; });
        const code = await withTimeout(new Promise((r) => child.once('exit', r)), 10000, `the ${start} start`);
        assert.equal(code, 101, err);
        assert.match(err, /logs\.log is not a regular file/, start);
      }
      assert.ok(fs.statSync(path.join(logs, 'logs.log')).isFIFO());
    } finally {
      fs.rmSync(home, { recursive: true, force: true });
    }
  });
});

describe('a store file that is no regular file', () => {
  it('leaves the window working and is never written over', async () => {
    const dataHome = tempDir('brinvex-e2e-store-');
    const folder = path.join(dataHome, 'brinvex.configurator.v2');
    fs.mkdirSync(folder, { recursive: true });
    spawn('mkfifo', [path.join(folder, 'pipe.dat')]).once('exit', () => {});
    await waitForText(() => (fs.existsSync(path.join(folder, 'pipe.dat')) ? 'made' : ''), 'made', 'mkfifo');
    const app = await launch({ dataHome });
    try {
      assert.deepEqual(await invoke(app.driver, 'platform:store.load', { name: 'pipe.dat' }), { ok: true, value: null });
      const saved = await invoke(app.driver, 'platform:store.save', { name: 'pipe.dat' });
      assert.equal(saved.ok, false);
      assert.match(saved.error, /pipe\.dat is not a regular file/);
      assert.ok(fs.statSync(path.join(folder, 'pipe.dat')).isFIFO());
    } finally {
      await app.close();
      fs.rmSync(dataHome, { recursive: true, force: true });
    }
  });
});
