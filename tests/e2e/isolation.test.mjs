// The window before its page runs, the store files across restarts, and pages of other origins.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, it } from 'node:test';
import { invoke, launch, programBinary, tempDir, waitFor } from './harness.mjs';

const windowState = `return { visibility: document.visibilityState, w: innerWidth, h: innerHeight };`;

describe('a page that never shows the window', () => {
  it('leaves it hidden at 800 x 600 until a call from the page sizes and shows it', async () => {
    // A page that does not exist: a 404 document of the app's own origin, with no script of the interface.
    const app = await launch({ args: ['--page', 'no-such-page.html'] });
    try {
      assert.equal((await app.driver.executeScript(windowState)).visibility, 'hidden');
      const rect = await app.driver.manage().window().getRect();
      assert.deepEqual([rect.width, rect.height], [800, 600]);
      assert.deepEqual(await invoke(app.driver, 'platform:window.set_size', { width: 1200, height: 750 }), {
        ok: true,
        value: null,
      });
      assert.equal((await app.driver.executeScript(windowState)).visibility, 'hidden');
      assert.deepEqual(await invoke(app.driver, 'platform:window.show'), { ok: true, value: null });
      const shown = await waitFor(
        app.driver,
        `const s = { visibility: document.visibilityState, w: innerWidth, h: innerHeight };
         return s.visibility === 'visible' && s.w === 1200 && s.h === 750 && s;`,
      );
      assert.deepEqual(shown, { visibility: 'visible', w: 1200, h: 750 });
      const bad = await invoke(app.driver, 'platform:window.set_size', { width: 'wide', height: 750 });
      assert.equal(bad.ok, false);
      assert.match(bad.error, /width/);
    } finally {
      await app.close();
    }
  });
});

describe('events emitted before the page listens', () => {
  it('are held back until the page says it is ready, then delivered in order', async () => {
    // The 404 page has the bridge but never says it is ready, so this test decides when it does.
    const app = await launch({ args: ['--page', 'no-such-page.html'] });
    try {
      await app.driver.executeScript(`
        window.__seen = [];
        window.__BRINVEX_IPC__.listen('iap_process', (p) => window.__seen.push(p));`);
      const early = [[0, 1], [60, 1], [120, 2]];
      await invoke(app.driver, 'test_emit', { name: 'iap_process', payloads: early });
      await invoke(app.driver, 'test_later', { ms: 200 });
      assert.deepEqual(await app.driver.executeScript('return window.__seen;'), []);

      assert.deepEqual(await invoke(app.driver, 'platform:ready'), { ok: true, value: null });
      await invoke(app.driver, 'test_emit', { name: 'iap_process', payloads: [[180, 2]] });
      const seen = await waitFor(app.driver, 'return window.__seen.length === 4 && window.__seen;');
      assert.deepEqual(seen, [...early, [180, 2]]);
    } finally {
      await app.close();
    }
  });
});

describe('store files', () => {
  it('keep a saved value across a restart, in the data folder named by the identifier', async () => {
    const dataHome = tempDir('brinvex-e2e-store-');
    try {
      const first = await launch({ dataHome });
      try {
        // The page writes its own settings before it shows the window; the values below come after.
        await waitFor(first.driver, `return document.visibilityState === 'visible';`);
        for (const [cmd, args] of [
          ['platform:store.load', { name: '.settings.dat' }],
          ['platform:store.set', { name: '.settings.dat', key: 'language', value: 'ja' }],
          ['platform:store.set', { name: '.settings.dat', key: 'bottom_dz_available', value: true }],
          ['platform:store.save', { name: '.settings.dat' }],
        ]) {
          assert.deepEqual(await invoke(first.driver, cmd, args), { ok: true, value: null }, cmd);
        }
        const escape = await invoke(first.driver, 'platform:store.load', { name: '../../outside.dat' });
        assert.equal(escape.ok, false);
      } finally {
        await first.close();
      }
      const file = path.join(dataHome, 'brinvex.configurator.v2', '.settings.dat');
      assert.deepEqual(JSON.parse(fs.readFileSync(file, 'utf8')), { bottom_dz_available: true, language: 'ja' });

      const second = await launch({ dataHome });
      try {
        await invoke(second.driver, 'platform:store.load', { name: '.settings.dat' });
        const get = (key) => invoke(second.driver, 'platform:store.get', { name: '.settings.dat', key });
        assert.deepEqual(await get('language'), { ok: true, value: 'ja' });
        assert.deepEqual(await get('bottom_dz_available'), { ok: true, value: true });
        assert.deepEqual(await get('presets'), { ok: true, value: null });
      } finally {
        await second.close();
      }
    } finally {
      fs.rmSync(dataHome, { recursive: true, force: true });
    }
  });
});

describe('pages of another origin', () => {
  it('are never shown in the window, and nothing but the app page can call', async () => {
    const app = await launch();
    try {
      const home = 'app://localhost/index.html';
      for (const target of ['data:text/html,<p>x</p>', 'https://example.com/', 'about:blank', 'file:///etc/hostname']) {
        await app.driver.executeScript('location.href = arguments[0];', target);
        await invoke(app.driver, 'test_later', { ms: 100 });
        assert.equal(await app.driver.getCurrentUrl(), home, target);
      }

      // The raw message handler is reachable by any script in the view, but a message without the
      // page's token is refused, and a frame of an opaque origin gets no bridge at all.
      const raw = await app.driver.executeAsyncScript(`
        const done = arguments[0];
        window.webkit.messageHandlers.ipc
          .postMessage(JSON.stringify({ id: 1, cmd: 'test_echo', args: {} }))
          .then((v) => done('answered: ' + v), (e) => done('refused: ' + e.message));`);
      assert.match(raw, /^refused: IPC call refused/);

      // A frame asked to show another origin stays empty. A refused navigation gives the page no
      // event: the frame is looked at after a while in which it would have loaded.
      const frameUrl = await app.driver.executeAsyncScript(`
        const done = arguments[0];
        const frame = document.createElement('iframe');
        frame.src = 'data:text/html,<script>parent.postMessage("loaded", "*")</' + 'script>';
        document.body.appendChild(frame);
        let loaded = false;
        window.addEventListener('message', () => { loaded = true; });
        setTimeout(() => { done(loaded ? 'loaded' : frame.contentWindow.location.href); frame.remove(); }, 300);`);
      assert.equal(frameUrl, 'about:blank');

      // Still working for the page itself.
      assert.deepEqual(await invoke(app.driver, 'test_echo', { still: 'here' }), { ok: true, value: { still: 'here' } });
    } finally {
      await app.close();
    }
  });
});

describe('the program as shipped', () => {
  it('shows its page and has no test commands', async () => {
    const app = await launch({ binary: programBinary });
    try {
      const state = await waitFor(
        app.driver,
        `return document.visibilityState === 'visible' && { w: innerWidth, h: innerHeight };`,
      );
      assert.deepEqual(state, { w: 800, h: 600 });
      assert.deepEqual(await invoke(app.driver, 'test_echo', { a: 1 }), {
        ok: false,
        error: 'command test_echo not found',
      });
    } finally {
      await app.close();
    }
  });
});
