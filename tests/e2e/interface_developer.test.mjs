// Developer mode on the demo program's simulated pads: the configuration text edited, checked and
// synced; an unreadable stored record; the live values following the keys; reset; erase, continuing
// the upgrade and uploading firmware.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { demoBinary, launch, repoRoot, screenshot, settledScreenshot, tempDir, waitFor, waitUntil } from './harness.mjs';
import { simulator } from './hidsim.mjs';
import {
  answerDialog,
  clickButton,
  clickRowButton,
  deviceRows,
  headerControls,
  toasts,
  waitForDeviceNames,
  waitForDialog,
  waitForStatus,
} from './page.mjs';
import {
  appendRawConfig,
  chooseFirmwareFile,
  developerPage,
  firmwareImage,
  recordUploadProgress,
  typeRawConfig,
  uploadProgress,
  waitForDeveloperPage,
  waitForHeaderButton,
} from './developer_page.mjs';

const WARNING = {
  title: 'Warning',
  text: 'Here, any operation could result in device errors or damage. If you don’t know what you are doing, do not perform any operations.',
};
const DEVELOPER_BUTTONS_SE = ['Debug', 'Reset Device', 'Sync Config', 'Exit'];
const COLUMNS = ['Raw ADC Value', 'Converted ADC Value', 'Press Percentage', 'Key State'];

/** Asks for developer mode on the listed device and confirms. */
async function enterDeveloperMode(driver, name, version) {
  await waitForDeviceNames(driver, [name], 10000);
  await clickRowButton(driver, name, 'developer');
  assert.deepEqual(await waitForDialog(driver), {
    title: 'Warning',
    content: 'Are you sure you want to enter Developer Mode? The device will not function normally, and damage may occur.',
    buttons: ['Not Confirm', 'Confirm'],
  });
  await answerDialog(driver, 'Confirm');
  await waitForStatus(driver, `Device connected, firmware version: ${version}`, 10000);
}

/** Holds each key of `target` at a setting, such as { 0: 'travel=100', 3: 'state=pressed' }. */
function holdKeys(sim, target, settings) {
  for (const [key, setting] of Object.entries(settings)) sim.ctl('key', target, key, ...setting.split(' '));
}

const states = (page) => page.table?.rows.map((row) => row[3]);

describe('developer mode', () => {
  const sim = simulator();
  let app;
  before(async () => {
    app = await launch({ binary: demoBinary, env: sim.env('') });
    // The first start of a run on a busy machine (or the sanitizer build) takes a while.
    await waitForStatus(app.driver, 'Device not connected', 20000);
  });
  after(async () => {
    await app?.close();
  });

  let se;
  it('an SE v2 pad: the warning, then its text; invalid text disables Sync, valid text is synced and saved', async () => {
    const { driver } = app;
    [se] = sim.attach('3k');
    await enterDeveloperMode(driver, 'Brinvex SE v2', '0.1.1');
    let page = await waitForDeveloperPage(driver, 'return page.editor;');
    const factory = fs.readFileSync(path.join(repoRoot, 'tests', 'config_text', 'expected', '3k.toml'), 'utf8');
    assert.deepEqual(page.warning, WARNING);
    assert.deepEqual(page.editor, { text: factory, error: false });
    assert.deepEqual(await headerControls(driver), { buttons: DEVELOPER_BUTTONS_SE, language: null });
    // The text as read is valid: Sync is on at once.
    await waitForHeaderButton(driver, 'Sync Config', true);
    await screenshot(driver, 'developer-3k-text');

    await appendRawConfig(driver, '\n[[');
    await waitForDeveloperPage(driver, 'return page.editor.error;');
    await waitForHeaderButton(driver, 'Sync Config', false);
    await screenshot(driver, 'developer-3k-invalid');

    const edited = factory.replace('jitters_elimination_time = 15', 'jitters_elimination_time = 23').replace('max_brightness = 50', 'max_brightness = 80');
    await typeRawConfig(driver, edited);
    page = await waitForDeveloperPage(driver, 'return !page.editor.error;', 10000);
    assert.equal(page.editor.text, edited);
    await waitForHeaderButton(driver, 'Sync Config', true);
    await clickButton(driver, 'Sync Config');
    await waitForStatus(driver, 'Configuration synchronized successfully');

    const state = sim.state(se);
    assert.equal(state.key.loaded.jet, 23);
    assert.equal(state.light.loaded.mb, 80);
    assert.deepEqual(state.key.saved, state.key.loaded, 'the key record is saved');
    assert.deepEqual(state.light.saved, state.light.loaded, 'the light record is saved');
    await screenshot(driver, 'developer-3k-synced');
  });

  it('Reset Device returns the SE v2 pad to its factory records and ends the connection', async () => {
    const { driver } = app;
    const trace = sim.trace();
    await clickButton(driver, 'Reset Device');
    await waitForStatus(driver, 'Device not connected');
    assert.deepEqual(await headerControls(driver), { buttons: [], language: 'English' });
    // The pad restarts (it answers first, leaves the bus and comes back) with what it saved gone, and
    // is listed again. Until it is back, connecting to it fails.
    await waitUntil(() => sim.restartedIn(trace(), se), 'the pad to restart');
    sim.ctl('trace', 'off');
    const state = sim.state(se);
    assert.equal(state.key.loaded.jet, 15);
    assert.equal(state.status.key, false);
    assert.equal(state.light.loaded.mb, 50);
    await waitForDeviceNames(driver, ['Brinvex SE v2']);
  });

  it('an unreadable stored record shows the notice in place of the text, and Sync stays off', async () => {
    const { driver } = app;
    sim.ctl('fault', se, 'bad-cbor');
    await enterDeveloperMode(driver, 'Brinvex SE v2', '0.1.1');
    const page = await waitForDeveloperPage(driver, 'return page.editor?.error;');
    assert.equal(page.editor.text, 'Unsupported configuration, possibly due to firmware mismatch');
    assert.equal(await waitForHeaderButton(driver, 'Sync Config', false), true);
    await screenshot(driver, 'developer-3k-unsupported');
    await clickButton(driver, 'Exit');
    await waitForStatus(driver, 'Device not connected');
    sim.detach(se);
    await waitFor(driver, `return !document.querySelector('.device-list');`);
  });

  it('the SE v2.1 pad\'s live values follow its keys', async () => {
    const { driver } = app;
    const [pad] = sim.attach('21se');
    holdKeys(sim, pad, { 0: 'travel=100', 1: 'travel=30', 2: 'travel=0', 3: 'state=pressed', 4: 'state=released', 5: 'state=released' });
    await enterDeveloperMode(driver, 'Brinvex SE v2.1', '0.1.2');
    await clickButton(driver, 'Debug');
    let page = await waitForDeveloperPage(driver, `return page.table?.rows.length === 3 && page.table.rows[0][3] === 'Pressed';`);
    assert.deepEqual(page.table.columns, COLUMNS);
    assert.deepEqual(states(page), ['Pressed', 'Released', 'Released']);
    assert.equal(page.otherKeys, ' 侧键状态：Pressed, Released, Released');
    assert.equal(page.editor, null);
    assert.deepEqual(await headerControls(driver), { buttons: ['Exit'], language: null });

    holdKeys(sim, pad, { 0: 'travel=0', 2: 'travel=100', 3: 'state=released', 5: 'state=pressed' });
    page = await waitForDeveloperPage(driver, `return page.table?.rows[2][3] === 'Pressed' && page.otherKeys === ' 侧键状态：Released, Released, Pressed';`);
    assert.deepEqual(states(page), ['Released', 'Released', 'Pressed']);
    assert.equal(page.table.rows[2][2], '100');
    assert.equal(page.table.rows[0][2], '0');
    await screenshot(driver, 'developer-21se-live');

    // The toggle back to the text, then out of developer mode.
    await clickButton(driver, 'Exit');
    await waitForDeveloperPage(driver, 'return page.editor && !page.table;');
    assert.deepEqual(await headerControls(driver), { buttons: DEVELOPER_BUTTONS_SE, language: null });
    await clickButton(driver, 'Exit');
    await waitForStatus(driver, 'Device not connected');
    sim.detach(pad);
    await waitFor(driver, `return !document.querySelector('.device-list');`);
  });

  it('the 4-key pad: live values, Erase Firmware, Continue upgrade, a rejected image and a valid one', async () => {
    const { driver } = app;
    const [pad] = sim.attach('4k');
    holdKeys(sim, pad, { 0: 'travel=0', 1: 'travel=100', 2: 'travel=20', 3: 'travel=0' });
    await enterDeveloperMode(driver, 'Brinvex', '0.1.1');
    assert.deepEqual(await headerControls(driver), { buttons: ['Debug', 'Erase Firmware', 'Sync Config', 'Exit'], language: null });
    await clickButton(driver, 'Debug');
    const page = await waitForDeveloperPage(driver, `return page.table?.rows.length === 4 && page.table.rows[1][3] === 'Pressed';`);
    assert.deepEqual(states(page), ['Released', 'Pressed', 'Released', 'Released']);
    assert.equal(page.otherKeys, null, 'the 4-key pad has no other keys');
    await screenshot(driver, 'developer-4k-live');
    await clickButton(driver, 'Exit');

    await clickButton(driver, 'Erase Firmware');
    await waitForStatus(driver, 'Device not connected');
    // The pad comes back as its boot loader.
    await waitFor(
      driver,
      `return [...document.querySelectorAll('.device-list .n-list-item')].some((r) => r.innerText.includes('IAP'));`,
    );
    assert.deepEqual(await deviceRows(driver), [{ name: 'Brinvex', tags: ['IAP'], buttons: ['Continue upgrade'] }]);
    await clickRowButton(driver, 'Brinvex', 'Continue upgrade');
    await waitForStatus(driver, 'Firmware Update Mode');
    let upload = (await waitForDeveloperPage(driver, 'return page.upload;')).upload;
    assert.deepEqual(upload, { dropText: 'Click or drag firmware file here', dropShown: true, file: null });
    assert.deepEqual(await headerControls(driver), { buttons: ['Exit'], language: null });
    await screenshot(driver, 'developer-upload');

    // An image the core refuses, and one too large for the boot loader: a toast each, no progress
    // entry, and not one report to the boot loader.
    const trace = path.join(tempDir('brinvex-trace-'), 'wire.txt');
    sim.ctl('trace', trace);
    await recordUploadProgress(driver);
    await chooseFirmwareFile(driver, firmwareImage('wrong.bin', 4096, false));
    await waitFor(driver, `return [...document.querySelectorAll('.n-message')].some((m) => m.innerText.includes('Firmware file mismatch'));`);
    assert.deepEqual(await toasts(driver), ['Firmware file mismatch, please check']);
    await screenshot(driver, 'developer-upload-rejected');
    assert.deepEqual(await uploadProgress(driver), [], 'no progress shows for a refused image');
    await waitForDeveloperPage(driver, 'return page.upload?.dropShown;');
    await chooseFirmwareFile(driver, firmwareImage('large.bin', 65537));
    await waitFor(driver, `return [...document.querySelectorAll('.n-message')].some((m) => m.innerText.includes('Firmware file too large'));`);
    assert.ok((await toasts(driver)).includes('Firmware file too large'));
    await settledScreenshot(driver, 'developer-upload-too-large');
    assert.deepEqual(await uploadProgress(driver), [], 'no progress shows for a too large image');
    sim.ctl('trace', 'off');
    const written = fs.readFileSync(trace, 'utf8').split('\n').filter((line) => / W /.test(line));
    assert.deepEqual(written, [], 'nothing is sent for a refused image');
    upload = (await waitForDeveloperPage(driver, 'return page.upload?.dropShown;')).upload;
    assert.equal(await waitForStatus(driver, 'Firmware Update Mode'), true);

    // A valid image: the progress climbs to 100 % and never back, then the pad restarts.
    await recordUploadProgress(driver);
    await chooseFirmwareFile(driver, firmwareImage('firmware.bin', 12000));
    await waitFor(driver, 'return window.__uploadProgress.length > 0;');
    await screenshot(driver, 'developer-upload-progress');
    await waitForStatus(driver, 'Device not connected', 30000);
    await waitFor(driver, `return [...document.querySelectorAll('.n-message')].some((m) => m.innerText.includes('uploaded'));`);
    assert.ok((await toasts(driver)).includes('Firmware uploaded successfully, device restarted'));
    const shown = await uploadProgress(driver);
    assert.equal(shown.at(-1), 100, `progress shown: ${shown}`);
    assert.ok(shown.every((p, i) => p <= 100 && (i === 0 || p >= shown[i - 1])), `progress shown: ${shown}`);
    assert.ok(shown.some((p) => p > 0 && p < 89), `programming shows on the way: ${shown}`);
    await waitFor(
      driver,
      `return [...document.querySelectorAll('.device-list .n-list-item')].some((r) => r.innerText.includes('v0.1.1'));`,
    );
    assert.deepEqual(await deviceRows(driver), [{ name: 'Brinvex', tags: ['v0.1.1'], buttons: ['developer-button', 'connect-button'] }]);
    assert.equal(await developerPage(driver), null);
    await screenshot(driver, 'developer-upload-done');
  });
});
