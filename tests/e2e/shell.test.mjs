// The desktop shell on its real window: start-up, commands, events and screenshots.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { invoke, launch, screenshot, tempDir, waitFor, waitUntil } from './harness.mjs';

describe('the window with its page', () => {
  let app;
  before(async () => {
    app = await launch();
  });
  after(async () => {
    await app?.close();
  });

  it('is shown by its page at 800 x 600', async () => {
    const state = await waitFor(
      app.driver,
      `return document.visibilityState === 'visible' && { w: innerWidth, h: innerHeight, title: document.title };`,
    );
    assert.deepEqual(state, { w: 800, h: 600, title: 'Brinvex Configurator' });
    assert.equal(await app.driver.getCurrentUrl(), 'app://localhost/index.html');
  });

  it('answers commands with JSON, from worker threads too, and fails unknown names', async () => {
    const args = { text: 'grüße 你好', list: [1, 2.5, null, true], nested: { a: { b: [] } } };
    assert.deepEqual(await invoke(app.driver, 'test_echo', args), { ok: true, value: args });
    assert.deepEqual(await invoke(app.driver, 'test_later', { ms: 30, value: [7] }), { ok: true, value: [7] });
    assert.deepEqual(await invoke(app.driver, 'test_fail', { error: { type: 'device_disconnected' } }), {
      ok: false,
      error: { type: 'device_disconnected' },
    });
    assert.deepEqual(await invoke(app.driver, 'test_drop'), {
      ok: false,
      error: 'the command ended without an answer',
    });
    const notAnObject = await invoke(app.driver, 'test_echo', [1, 2]);
    assert.equal(notAnObject.ok, false);
    assert.match(notAnObject.error, /test_echo.*must be a JSON object/);
    for (const name of ['no_such_command', 'Test_echo', 'test_echo ', 'test_ech', 'platform:window.close', '']) {
      assert.deepEqual(await invoke(app.driver, name), { ok: false, error: `command ${name} not found` });
    }
  });

  it("answers a platform name it does not serve as not found, before looking at the arguments", async () => {
    const answers = await app.driver.executeAsyncScript(
      `const [calls, done] = arguments;
       const nest = (n) => { let v = 1; for (let i = 0; i < n; ++i) v = [v]; return v; };
       const ipc = window.__BRINVEX_IPC__;
       Promise.all(calls.map(([cmd, args]) => ipc.invoke(cmd, args === 'deep' ? { v: nest(5000) } : args).then(
         () => 'answered', (e) => e))).then(done, (e) => done(String(e)));`,
      [
        ['platform:window.close', 'deep'],
        ['platform:window.close', [1, 2]],
        ['platform:', 'deep'],
        ['platform:fs.read_file', 7],
        ['platform:window.show', 'deep'],
        ['platform:window.set_size', [800, 600]],
        ['platform:ready', 'deep'],
        ['platform:ready', [1]],
      ],
    );
    const tooDeep = (cmd) => `invalid args \`v\` for command \`${cmd}\`: the value nests deeper than 128 levels`;
    const notAnObject = (cmd) => `invalid args \`args\` for command \`${cmd}\`: the arguments must be a JSON object`;
    assert.deepEqual(answers, [
      'command platform:window.close not found',
      'command platform:window.close not found',
      'command platform: not found',
      'command platform:fs.read_file not found',
      tooDeep('platform:window.show'),
      notAnObject('platform:window.set_size'),
      tooDeep('platform:ready'),
      notAnObject('platform:ready'),
    ]);
  });

  it('keeps the answers of concurrent requests apart', async () => {
    const results = await app.driver.executeAsyncScript(`
      const done = arguments[0];
      const ipc = window.__BRINVEX_IPC__;
      Promise.all([
        ipc.invoke('test_later', { ms: 80, value: 'slow' }),
        ipc.invoke('test_later', { ms: 0, value: 'fast' }),
        ipc.invoke('test_echo', { n: 3 }),
      ]).then(done, (e) => done(String(e)));`);
    assert.deepEqual(results, ['slow', 'fast', { n: 3 }]);
  });

  it('keeps the window responsive while a command blocks', async () => {
    const release = path.join(tempDir('brinvex-e2e-block-'), 'release');
    await app.driver.executeScript(
      `const ipc = window.__BRINVEX_IPC__;
      const order = (window.__order = []);
      ipc.invoke('test_block', { file: arguments[0] }).then((released) => order.push(released ? 'block' : 'block timed out'));
      ipc.invoke('test_echo', {}).then(() => order.push('echo'));
      ipc.invoke('platform:store.get', { name: '.settings.dat', key: 'x' }).then(() => order.push('platform'));
      requestAnimationFrame(() => requestAnimationFrame(() => order.push('frames')));`,
      release,
    );
    // The platform's own command and the page's frames go on while the command blocks; the next
    // command waits its turn.
    const early = await waitFor(app.driver, 'return window.__order.length >= 2 && window.__order.slice();');
    assert.deepEqual(early.sort(), ['frames', 'platform']);
    fs.writeFileSync(release, '');
    const order = await waitFor(app.driver, 'return window.__order.length === 4 && window.__order;');
    assert.deepEqual(order.slice(2), ['block', 'echo']);
  });

  it('delivers events from the core to the page, in order, until unlistened', async () => {
    await app.driver.executeScript(`
      window.__seen = [];
      window.__stop = window.__BRINVEX_IPC__.listen('iap_process', (p) => window.__seen.push(p));`);
    const payloads = Array.from({ length: 20 }, (_, i) => [i * 60, i < 15 ? 1 : 2]);
    assert.equal((await invoke(app.driver, 'test_emit', { name: 'iap_process', payloads })).ok, true);
    const seen = await waitFor(app.driver, 'return window.__seen.length === 20 && window.__seen;');
    assert.deepEqual(seen, payloads);

    // A second listener shows when the next event has arrived; the first, unlistened, must not get it.
    await app.driver.executeScript(`
      window.__stop();
      window.__other = [];
      window.__BRINVEX_IPC__.listen('iap_process', (p) => window.__other.push(p));`);
    await invoke(app.driver, 'test_emit', { name: 'iap_process', payloads: [[1, 1]] });
    assert.deepEqual(await waitFor(app.driver, 'return window.__other.length > 0 && window.__other;'), [[1, 1]]);
    assert.equal(await app.driver.executeScript('return window.__seen.length;'), 20);
  });

  it('reports the theme, tells the page when it changes, and gives the OS type', async () => {
    assert.deepEqual(await invoke(app.driver, 'test_theme'), { ok: true, value: 'light' });
    await app.driver.executeScript(`
      window.__themes = [];
      window.__BRINVEX_IPC__.listen('platform:theme-changed', (t) => window.__themes.push(t));`);
    await invoke(app.driver, 'test_set_theme', { theme: 'Adwaita-dark' });
    assert.deepEqual(await waitFor(app.driver, 'return window.__themes.length > 0 && window.__themes;'), ['dark']);
    assert.deepEqual(await invoke(app.driver, 'test_theme'), { ok: true, value: 'dark' });
    await invoke(app.driver, 'test_set_theme', { theme: 'Adwaita' });
    assert.deepEqual(await waitFor(app.driver, 'return window.__themes.length > 1 && window.__themes;'), ['dark', 'light']);
    assert.equal(await app.driver.executeScript('return window.__BRINVEX_IPC__.osType;'), 'linux');
  });

  it('serves the embedded files by exact path, without a content-security policy', async () => {
    const served = await app.driver.executeAsyncScript(`
      const done = arguments[0];
      const paths = ['./index.html', './assets/index-CSvCVSWi.js', './assets/index-B7sN49b7.css', './favicon.ico',
                     './index.htm', './assets/index-csvcvswi.js', './'];
      Promise.all(paths.map((p) => fetch(p).then((r) => [p, r.status, r.headers.get('content-security-policy')])))
        .then(done, (e) => done(String(e)));`);
    assert.deepEqual(served, [
      ['./index.html', 200, null],
      ['./assets/index-CSvCVSWi.js', 200, null],
      ['./assets/index-B7sN49b7.css', 200, null],
      ['./favicon.ico', 200, null],
      ['./index.htm', 404, null],
      ['./assets/index-csvcvswi.js', 404, null],
      ['./', 404, null],
    ]);
  });

  it("reports the page's console errors, uncaught exceptions and unhandled rejections to the test", async () => {
    await app.driver.executeScript(`
      console.error('an error on purpose');
      console.warn('a warning is no error');
      setTimeout(() => { throw new Error('thrown on purpose'); });
      Promise.reject(new Error('rejected on purpose'));`);
    // The exception is thrown from a timer, and the rejection is reported once nothing handled it.
    const errors = [];
    await waitUntil(async () => {
      errors.push(...(await app.takePageErrors()));
      return errors.length >= 3;
    }, 'three page errors');
    assert.equal(errors.length, 3, errors.join('\n'));
    assert.match(errors[0], /CONSOLE ERROR an error on purpose/);
    assert.match(errors.join('\n'), /CONSOLE JS ERROR Error: thrown on purpose/);
    assert.match(errors.join('\n'), /CONSOLE JS ERROR Unhandled Promise Rejection: Error: rejected on purpose/);
    assert.deepEqual(await app.takePageErrors(), []);
  });

  it('shows the page (screenshot)', async () => {
    const file = await screenshot(app.driver, 'start-page');
    assert.ok(fs.statSync(file).size > 1000);
  });
});
