// The platform services behind the commands: message and file dialogs, and the system browser.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { invoke, launch, tempDir, WAIT_MS, waitFor, waitUntil } from './harness.mjs';

describe('platform services', () => {
  let app;
  before(async () => {
    app = await launch({ fakeBrowser: true });
    await waitFor(app.driver, `return document.visibilityState === 'visible';`);
  });
  after(async () => {
    await app?.close();
  });

  const dialogs = async () => (await invoke(app.driver, 'test_dialogs')).value;
  // Waits until `count` dialogs are open and returns them, newest last.
  const waitForDialog = (count = 1) =>
    waitUntil(async () => {
      const open = await dialogs();
      return open.length >= count && open;
    }, `${count} dialogs to appear`);

  // Clicks the chooser's accept button until it takes it (it ignores it while it still loads the
  // folder) and returns the dialogs then open.
  const acceptChooser = async (choice) => {
    await invoke(app.driver, 'test_respond', { response: 'none', kind: 'file', ...choice });
    const before = (await dialogs()).length;
    for (let tries = 0; tries < 20; ++tries) {
      await invoke(app.driver, 'test_respond', { response: 'accept', kind: 'file' });
      for (let i = 0; i < 25; ++i) {
        const open = await dialogs();
        if (open.length !== before) return open;
        await new Promise((r) => setTimeout(r, 20));
      }
    }
    throw new Error('the chooser never took the choice');
  };

  it('show a blocking message dialog from a worker thread and answer it', async () => {
    const cases = [
      { yes_no: true, response: 'yes', answer: true },
      { yes_no: true, response: 'no', answer: false },
      { yes_no: true, response: 'close', answer: false },
      { yes_no: false, response: 'ok', answer: true },
    ];
    for (const c of cases) {
      const pending = invoke(app.driver, 'test_message', {
        text: 'Update now?', title: 'Brinvex Configurator', yes_no: c.yes_no, kind: 'info', blocking: true,
      });
      const [shown] = await waitForDialog();
      assert.deepEqual(shown, {
        kind: 'message', title: 'Brinvex Configurator', text: 'Update now?', type: 'info', yes: c.yes_no,
        modal_to_window: true,
      });
      assert.equal((await invoke(app.driver, 'test_respond', { response: c.response })).value, true);
      assert.deepEqual(await pending, { ok: true, value: c.answer }, c.response);
    }
    assert.deepEqual(await dialogs(), []);
  });

  it('answer a non-blocking message dialog once, on a thread of the dialog service', async () => {
    await app.driver.executeScript(`
      window.__answers = [];
      window.__BRINVEX_IPC__.listen('test_dialog_answer', (a) => window.__answers.push(a));`);
    assert.deepEqual(await invoke(app.driver, 'test_message', { text: 'Fatal', title: 'T', kind: 'error' }), {
      ok: true,
      value: null,
    });
    const [shown] = await waitForDialog();
    assert.equal(shown.type, 'error');
    await invoke(app.driver, 'test_respond', { response: 'ok' });
    await waitFor(app.driver, 'return window.__answers.length > 0;');
    await invoke(app.driver, 'test_later', { ms: 100 });
    assert.deepEqual(await app.driver.executeScript('return window.__answers;'), [{ answer: true, main_thread: false }]);
  });

  it('choose files to save and open, adding the default extension to a bare name', async () => {
    const folder = tempDir('brinvex-e2e-files-');
    try {
      const filters = [{ name: 'Preset', extensions: ['pcf'] }];
      let pending = invoke(app.driver, 'test_save_file', { filters, name: 'preset-2026-1-2-3-4' });
      let [shown] = await waitForDialog();
      assert.deepEqual(shown, { kind: 'save', title: 'Save File', name: 'preset-2026-1-2-3-4', filters: ['Preset'] });
      await acceptChooser({ folder, name: 'mine' });
      assert.deepEqual(await pending, { ok: true, value: path.join(folder, 'mine.pcf') });

      pending = invoke(app.driver, 'test_save_file', { filters, name: 'x' });
      await waitForDialog();
      await acceptChooser({ folder, name: 'mine.json' });
      assert.deepEqual(await pending, { ok: true, value: path.join(folder, 'mine.json') });

      pending = invoke(app.driver, 'test_save_file', { filters, name: 'x' });
      await waitForDialog();
      await invoke(app.driver, 'test_respond', { response: 'cancel' });
      assert.deepEqual(await pending, { ok: true, value: null });

      // A bare name whose file with the default extension exists: replacing it is asked first (by
      // the program, or by the chooser itself when its completion has already added the extension).
      fs.writeFileSync(path.join(folder, 'kept.pcf'), 'old');
      pending = invoke(app.driver, 'test_save_file', { filters, name: 'x' });
      await waitForDialog();
      let open = await acceptChooser({ folder, name: 'kept' });
      assert.equal(open.length, 2);
      assert.equal(open[1].kind, 'message');
      assert.match(open[1].text, /kept\.pcf.*already exists/);
      await invoke(app.driver, 'test_respond', { response: 'cancel', kind: 'message' }); // back to the chooser
      assert.deepEqual((await waitForDialog()).map((d) => d.kind), ['save']);
      open = await acceptChooser({ folder, name: 'kept' });
      assert.equal(open.length, 2);
      await invoke(app.driver, 'test_respond', { response: 'accept', kind: 'message' });
      assert.deepEqual(await pending, { ok: true, value: path.join(folder, 'kept.pcf') });
      assert.equal(fs.readFileSync(path.join(folder, 'kept.pcf'), 'utf8'), 'old'); // the caller writes, not the dialog

      const image = path.join(folder, 'firmware.hex');
      fs.writeFileSync(image, ':00000001FF\n');
      pending = invoke(app.driver, 'test_open_file', { filters: [{ name: 'Firmware File', extensions: ['hex'] }] });
      [shown] = await waitForDialog();
      assert.equal(shown.kind, 'open');
      assert.deepEqual(shown.filters, ['Firmware File']);
      await acceptChooser({ file: image });
      assert.deepEqual(await pending, { ok: true, value: image });
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  });

  it('open web addresses in the system browser, and nothing else', async () => {
    assert.deepEqual(await invoke(app.driver, 'test_open_url', { url: 'https://example.com/device' }), {
      ok: true,
      value: true,
    });
    for (const url of ['file:///etc/passwd', 'javascript:alert(1)', 'app://localhost/index.html', '--help']) {
      assert.deepEqual(await invoke(app.driver, 'test_open_url', { url }), { ok: true, value: false }, url);
    }

    // A web link the user clicks opens in the browser, never in the window.
    await app.driver.executeScript(`
      const a = document.createElement('a');
      a.id = 'out'; a.href = 'https://example.com/downloads'; a.textContent = 'downloads';
      a.style = 'position:fixed;left:10px;top:60px;font-size:30px';
      document.body.appendChild(a);`);
    await app.driver.findElement({ id: 'out' }).click();
    const deadline = Date.now() + WAIT_MS;
    while (app.openedUrls().length < 2 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 20));
    assert.deepEqual(app.openedUrls(), ['https://example.com/device', 'https://example.com/downloads']);
    assert.equal(await app.driver.getCurrentUrl(), 'app://localhost/index.html');
  });
});
