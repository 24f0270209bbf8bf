// The 64-key keyboard's page on a simulated keyboard: the page after connecting, default values,
// travel settings, bindings on both layers, device settings, calibration, live values and presets,
// each checked on the page and on the keyboard's stored records.
//
// The program is the test program with the real commands behind the bridge-test commands
// (--device-commands), so that the file dialogs the presets open are answered as a user would.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { binary, demoBinary, invoke, launch, screenshot, tempDir, WAIT_MS, waitFor, waitUntil } from './harness.mjs';
import { simulator } from './hidsim.mjs';
import {
  chooseMode,
  chooseOption,
  clickKey,
  clickPresetButton,
  clickPresetDialogButton,
  closePresets,
  dragToKey,
  footerButtons,
  keysWithClass,
  keyTexts,
  movePointerAway,
  numberValue,
  openPresets,
  palette,
  popconfirm,
  presetDialog,
  selectText,
  sideColumn,
  travelPanel,
  typeNumber,
  waitForKeyText,
  waitForPresetNames,
} from './keyboard_page.mjs';
import {
  clickButton,
  clickRowButton,
  clickUncovered,
  headerControls,
  toasts,
  typeOver,
  waitForDeviceNames,
  waitForNoModal,
  waitForSize,
  waitForStatus,
} from './page.mjs';

const MODES = ['Key setting', 'Key bind', 'Key calibration', 'Device debug', 'More settings'];
const SELECTION_BUTTONS = ['Select all', 'Unselect all', 'Reverse select'];
const SYNCED = 'Configuration synchronized successfully';
const ALL_KEYS = Array.from({ length: 64 }, (_, i) => i);
// Tags of the keyboard's key map: its normal layer's kinds, codes, then the Fn layer's kinds, codes.
const KEYBOARD = 1;
const CUSTOM = 2;

// Packet kinds of the keyboard's requests.
const CALIBRATE_KEYS = 9;
const CALIBRATION_STATUS = 52;

/** The names "preset-" + local date and time a preset made between `from` and now may have. */
function presetNames(from) {
  const name = (d) => `preset-${d.getFullYear()}-${d.getMonth() + 1}-${d.getDate()}-${d.getHours()}-${d.getMinutes()}`;
  return new Set([name(from), name(new Date())]);
}

/** The requests written to the keyboard in a wire trace: [packet id, data bytes] of each frame. */
function tracedRequests(file) {
  const requests = [];
  let open = null;
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    const [, kind, , ...hex] = line.split(' ');
    if (kind !== 'W') continue;
    const bytes = hex.map((h) => parseInt(h, 16)).slice(1); // without the report id
    if (bytes[0] === 0xfe && open && open.data.length < open.length) {
      open.data.push(...bytes.slice(1, 1 + open.length - open.data.length));
    } else {
      const length = (bytes[1] << 8) | bytes[2];
      open = { id: bytes[0], length, data: bytes.slice(3, 3 + length) };
      requests.push(open);
    }
  }
  return requests.map(({ id, data }) => [id, data]);
}

describe('the keyboard page', () => {
  const sim = simulator();
  const dataHome = tempDir('brinvex-e2e-kb-');
  const folder = tempDir('brinvex-e2e-kb-files-');
  const setup = 'kb+cal=2000';
  let app;
  let driver;
  let kb;

  const start = async () => {
    app = await launch({ binary, args: ['--device-commands'], env: sim.env(setup), dataHome });
    driver = app.driver;
    [kb] = sim.list().map((d) => d.id);
    await waitForDeviceNames(driver, ['Tamsel']);
    await clickRowButton(driver, 'Tamsel', 'connect');
    await waitForStatus(driver, 'Device connected, firmware version: 0.1.3');
    await waitForSize(driver, 1200, 750);
  };
  const sync = async (status = SYNCED) => {
    await clickButton(driver, 'Sync Config');
    await waitForStatus(driver, status);
  };
  const keys = () => sim.state(kb).key;

  before(start);
  after(async () => {
    await app?.close();
    fs.rmSync(dataHome, { recursive: true, force: true });
    fs.rmSync(folder, { recursive: true, force: true });
  });

  it('shows the keyboard with its side column, the travel cells and the panel asking for a selection', async () => {
    assert.deepEqual(await headerControls(driver), { buttons: ['Default Values', 'Sync Config'], language: null });
    assert.deepEqual(await sideColumn(driver), { card: 'Load preset', group: 'Keyboard', entries: MODES, selected: 'Key setting' });
    const texts = await keyTexts(driver);
    assert.equal(texts.length, 64);
    // The factory record: dead zone 15 %, press and release 8 %, rapid trigger on.
    assert.deepEqual(new Set(texts), new Set(['15\n8 ↓ 8 ↑']));
    assert.deepEqual(await footerButtons(driver), SELECTION_BUTTONS);
    assert.deepEqual(await travelPanel(driver), { empty: 'Please select a key first', rows: [] });
    assert.deepEqual(await toasts(driver), []);
    await screenshot(driver, 'keyboard-connected');
  });

  it('"Default Values" replaces the shown travel and the selection, and leaves the keyboard as it was', async () => {
    const stored = keys();
    await clickKey(driver, 0);
    assert.deepEqual(await keysWithClass(driver, 'selected'), [0]);
    await typeNumber(driver, '.travel-press_percentage', 30);
    await waitForKeyText(driver, 0, '15\n30 ↓ 8 ↑');

    await clickButton(driver, 'Default Values');
    await waitForStatus(driver, 'Default values retrieved, sync to apply changes');
    // The program's defaults are the keyboard's factory values.
    assert.deepEqual(new Set(await keyTexts(driver)), new Set(['15\n8 ↓ 8 ↑']));
    assert.ok(await driver.executeScript(
      `return [...document.querySelectorAll('.header-buttons button')].find((b) => b.innerText.trim() === 'Sync Config').classList.contains('n-button--primary-type');`,
    ), 'the sync button is highlighted');
    assert.deepEqual(await keysWithClass(driver, 'selected'), []);
    assert.deepEqual(await travelPanel(driver), { empty: 'Please select a key first', rows: [] });
    assert.deepEqual(keys(), stored);
    await screenshot(driver, 'keyboard-defaults');
  });

  it('edits the travel of three selected keys and syncs it to the keyboard', async () => {
    for (const i of [1, 2, 3]) await clickKey(driver, i);
    assert.deepEqual(await keysWithClass(driver, 'selected'), [1, 2, 3]);
    assert.deepEqual(await travelPanel(driver), {
      empty: null,
      rows: [['Dead Zone', '15'], ['Press', '8'], ['Release', '8']],
    });
    await typeNumber(driver, '.travel-press_percentage', 30);
    await typeNumber(driver, '.travel-release_percentage', 45);
    await typeNumber(driver, '.travel-dead_zone', 20);
    for (const i of [1, 2, 3]) await waitForKeyText(driver, i, '20\n30 ↓ 45 ↑');
    assert.deepEqual(await travelPanel(driver), {
      empty: null,
      rows: [['Dead Zone', '20'], ['Press', '30'], ['Release', '45']],
    });
    await screenshot(driver, 'keyboard-travel');
    const before = keys().loaded.ks;

    await sync();
    const after = keys();
    assert.deepEqual(after.saved, after.loaded);
    for (const i of ALL_KEYS) {
      const { p, r, d, ...rest } = before[i];
      const expected = [1, 2, 3].includes(i) ? { p: 60, r: 90, d: 40, ...rest } : before[i];
      assert.deepEqual(after.loaded.ks[i], expected, `key ${i}`);
    }
    assert.deepEqual(await keysWithClass(driver, 'selected'), []);
    assert.equal((await keyTexts(driver))[2], '20\n30 ↓ 45 ↑');
  });

  it('sends a dead zone below 3 % without saving it, until the user saves from the header', async () => {
    await clickKey(driver, 4);
    await typeNumber(driver, '.travel-dead_zone', 2);
    await sync('Configuration applied. Please verify and save.');
    await waitFor(driver, `return document.querySelector('.n-message') !== null;`);
    assert.deepEqual(await toasts(driver), ['If the device is abnormal, please reconnect the device']);
    let { loaded, saved } = keys();
    assert.equal(loaded.ks[4].d, 4);
    assert.equal(saved.ks[4].d, 30);
    assert.deepEqual(await headerControls(driver), { buttons: ['Default Values', 'Save Configuration'], language: null });
    await screenshot(driver, 'keyboard-check-before-saving');
    await clickButton(driver, 'Save Configuration');
    await waitForStatus(driver, SYNCED);
    ({ loaded, saved } = keys());
    assert.deepEqual(saved, loaded);
    assert.deepEqual(await headerControls(driver), { buttons: ['Default Values', 'Sync Config'], language: null });

    // Back to the factory dead zone for the flows below.
    await clickKey(driver, 4);
    await typeNumber(driver, '.travel-dead_zone', 15);
    await sync();
    assert.equal(keys().saved.ks[4].d, 30);
    await waitFor(driver, `return document.querySelectorAll('.n-message').length === 0;`, 10000);
  });

  it('binds keys dragged from the palette on both layers, refuses the Fn key where it may not go, clears a key, and syncs', async () => {
    await chooseMode(driver, 'Key bind');
    assert.deepEqual(await footerButtons(driver), ['Switch Fn layer']);
    const shown = await palette(driver);
    assert.deepEqual(shown.sections, ['Basic Characters', 'Extended Characters', 'Custom Functions', 'Media Controls', 'Mouse Keys']);
    assert.equal(shown.open.length, 48);
    assert.deepEqual(shown.open.slice(0, 3), ['A', 'B', 'C']);
    assert.equal(shown.action, 'Drag the key above');
    const normal = await keyTexts(driver);
    assert.deepEqual([normal[5], normal[15], normal[60]], ['5', 'Q', 'Fn']);

    await dragToKey(driver, 'A', 5);
    await waitForKeyText(driver, 5, 'A');
    // Released away from every key: nothing changes.
    await dragToKey(driver, 'B', 0, await driver.findElement({ css: '.keyboard-footer' }));
    await movePointerAway(driver);
    assert.deepEqual(await keyTexts(driver), normal.map((t, i) => (i === 5 ? 'A' : t)));
    await screenshot(driver, 'keyboard-bind-normal');

    await clickButton(driver, 'Switch Fn layer');
    await waitForKeyText(driver, 1, 'F1');
    assert.equal((await keyTexts(driver))[60], 'Fn');
    await dragToKey(driver, 'C', 20);
    await waitForKeyText(driver, 20, 'C');
    await dragToKey(driver, 'B', 60);
    await waitFor(driver, `return document.querySelector('.n-message') !== null;`);
    assert.deepEqual(await toasts(driver), ['This key is locked']);
    await clickUncovered(driver, await driver.findElement({ xpath: "//*[contains(@class,'n-collapse-item__header-main')][normalize-space()='Custom Functions']" }));
    // Once the other section has folded away (its content leaves the page after its transition).
    await waitFor(
      driver,
      `return document.querySelectorAll('.modify-keys .n-collapse-item__content-wrapper').length === 1 &&
         [...document.querySelectorAll('.modify-keys .n-collapse-item--active .key-option')].map((o) => o.innerText.trim()).join() === 'Fn,Win Lock';`,
    );
    await dragToKey(driver, 'Fn', 21);
    await waitFor(driver, `return document.querySelectorAll('.n-message').length === 2;`);
    assert.deepEqual(await toasts(driver), ['This key is locked', 'The Fn key is only allowed to be placed on the key layer']);
    const fn = await keyTexts(driver);
    assert.deepEqual([fn[20], fn[21], fn[60]], ['C', '', 'Fn']);
    await screenshot(driver, 'keyboard-bind-fn');

    await clickButton(driver, 'Switch Fn layer');
    await waitForKeyText(driver, 5, 'A');
    // The two warnings would cover the question's button until they fade; a user waits for them too.
    await waitFor(driver, `return document.querySelectorAll('.n-message').length === 0;`, 10000);
    await clickKey(driver, 15);
    await waitFor(driver, `return !!document.querySelector('.n-popconfirm');`);
    assert.deepEqual(await popconfirm(driver), { text: ' 清除按键？ ', buttons: ['确定'] });
    await screenshot(driver, 'keyboard-clear-question');
    await clickUncovered(driver, await driver.findElement({ xpath: "//*[contains(@class,'n-popconfirm__action')]//button[normalize-space()='确定']" }));
    await waitForKeyText(driver, 15, '');

    await sync();
    const { loaded, saved } = keys();
    assert.deepEqual(saved, loaded);
    const km = loaded.km;
    assert.deepEqual([km[5], km[64 + 5]], [KEYBOARD, 4], 'key 5 is A');
    assert.deepEqual([km[15], km[64 + 15]], [0, 0], 'key 15 is cleared');
    assert.deepEqual([km[128 + 20], km[192 + 20]], [KEYBOARD, 6], 'key 20 is C on the Fn layer');
    assert.deepEqual([km[128 + 21], km[192 + 21]], [0, 0], 'key 21 keeps its empty Fn binding');
    assert.deepEqual([km[60], km[64 + 60]], [CUSTOM, 1], 'key 60 stays Fn');
    await waitFor(driver, `return document.querySelectorAll('.n-message').length === 0;`, 10000);
  });

  it('stores brightness, colour, debounce and filter level with a sync and shows them back converted', async () => {
    await chooseMode(driver, 'More settings');
    assert.equal(await driver.executeScript(`return document.querySelector('.keyboard-keys, .keyboard-footer');`), null);
    await typeNumber(driver, '.light-brightness', 75);
    await clickUncovered(driver, await driver.findElement({ css: '.light-colour' }));
    const hex = await driver.wait(async () => (await driver.findElements({ css: '.n-color-picker-input input' }))[0], WAIT_MS);
    await typeOver(driver, hex, '#0AFF00', { enter: true });
    await movePointerAway(driver);
    await clickUncovered(driver, await driver.findElement({ css: '.config-kb' }));
    await waitFor(driver, `return !document.querySelector('.n-color-picker-panel');`);
    await chooseMode(driver, 'Key setting');
    await typeNumber(driver, '.debounce', 2.3);
    await chooseOption(driver, '.filter-level', 'High');
    await sync();

    const { loaded, saved } = keys();
    assert.deepEqual(saved, loaded);
    assert.deepEqual({ mb: loaded.mb, jet: loaded.jet, hf: loaded.hf, rgb: loaded.c & 0xffffff }, { mb: 37, jet: 18, hf: 2, rgb: 0x0aff00 });
    assert.equal(await numberValue(driver, '.debounce'), '2.25');
    assert.equal(await selectText(driver, '.filter-level'), 'High');
    await chooseMode(driver, 'More settings');
    assert.equal(await numberValue(driver, '.light-brightness'), '74');
    assert.match(await selectText(driver, '.light-colour'), /^#0AFF00$/i);
    await screenshot(driver, 'keyboard-more-settings');
  });

  it('calibrates all keys, in ascending order, marking each as the keyboard reports it, then stops asking', async () => {
    await chooseMode(driver, 'Key calibration');
    assert.deepEqual(await footerButtons(driver), [...SELECTION_BUTTONS, 'Calibrate selected keys']);
    await clickButton(driver, 'Select all');
    assert.deepEqual(await keysWithClass(driver, 'selected'), ALL_KEYS);
    const trace = path.join(folder, 'calibration.trace');
    sim.ctl('trace', trace);
    await clickButton(driver, 'Calibrate selected keys');
    await waitFor(driver, `return document.querySelectorAll('.key-calibrate.calibrating').length === 64;`);
    assert.deepEqual(await keysWithClass(driver, 'selected'), []);
    assert.deepEqual(await keysWithClass(driver, 'calibrated'), []);
    assert.ok(sim.state(kb).calibrated.every((c) => c === false));
    await screenshot(driver, 'keyboard-calibrating');
    await waitFor(driver, `return document.querySelectorAll('.key-calibrate.calibrated').length === 64;`);
    assert.deepEqual(await keysWithClass(driver, 'calibrating'), []);
    assert.ok(sim.state(kb).calibrated.every((c) => c === true));
    await screenshot(driver, 'keyboard-calibrated');

    // A second trace, while nothing is calibrating: no more status requests.
    const quiet = path.join(folder, 'quiet.trace');
    sim.ctl('trace', quiet);
    // What must not happen has no event to wait for: half a second (five of the page's 100 ms polls)
    // without a status request.
    await new Promise((r) => setTimeout(r, 500));
    sim.ctl('trace', 'off');
    const requests = tracedRequests(trace);
    const calibrate = requests.filter(([id]) => id === CALIBRATE_KEYS);
    assert.deepEqual(calibrate.map(([, data]) => data), [ALL_KEYS]);
    assert.ok(requests.filter(([id]) => id === CALIBRATION_STATUS).length >= 2, 'the status was asked for while calibrating');
    assert.deepEqual(tracedRequests(quiet).filter(([id]) => id === CALIBRATION_STATUS), []);
  });

  it('shows the live values of held keys in percent and in millimetres', async () => {
    await chooseMode(driver, 'Device debug');
    sim.ctl('key', kb, '9', 'travel=40', 'adc=2000');
    sim.ctl('key', kb, '10', 'travel=100', 'adc=3000');
    await waitForKeyText(driver, 9, '40.00\n2000');
    await waitForKeyText(driver, 10, '100\n3000');
    assert.ok((await keysWithClass(driver, 'pressed')).includes(10));
    assert.ok(!(await keysWithClass(driver, 'pressed')).includes(9));
    assert.equal(await driver.executeScript(`return document.querySelector('.keyboard-footer').innerText.trim();`), 'Percentage mode\nTravel mode');
    await screenshot(driver, 'keyboard-live-percent');

    await clickUncovered(driver, await driver.findElement({ xpath: "//*[contains(@class,'live-display')]//label[normalize-space()='Travel mode']" }));
    await waitForKeyText(driver, 9, '1.60\n2000');
    assert.equal(await numberValue(driver, '.total-travel'), '4.00');
    await typeNumber(driver, '.total-travel', 2);
    await waitForKeyText(driver, 9, '0.80\n2000');
    await waitForKeyText(driver, 10, '2.00\n3000');
    await screenshot(driver, 'keyboard-live-travel');
    sim.ctl('key', kb, '9', 'auto');
    sim.ctl('key', kb, '10', 'auto');
    await chooseMode(driver, 'Key setting');
  });

  it('saves the shown configuration as a preset and renames it; the list survives a restart', async () => {
    await openPresets(driver);
    assert.deepEqual(await presetDialog(driver), {
      title: 'Preset management',
      buttons: ['Save current preset', 'Import preset'],
      empty: 'None',
      items: [],
    });
    const listHeight = () => driver.executeScript(`return document.querySelector('.preset-manager .preset-scroll').offsetHeight;`);
    assert.equal(await listHeight(), 360);
    const from = new Date();
    await clickPresetDialogButton(driver, 'Save current preset');
    await waitFor(driver, `return document.querySelectorAll('.preset-manager .preset-item').length === 1;`);
    const [made] = (await presetDialog(driver)).items;
    assert.ok(presetNames(from).has(made.name), made.name);
    assert.deepEqual({ ...made, name: null }, { name: null, input: null, tag: 'Tamsel', buttons: ['Export', 'Rename', 'Delete'] });
    await screenshot(driver, 'keyboard-preset-saved');

    await clickPresetButton(driver, 0, 'Rename');
    const field = await driver.findElement({ css: '.preset-name-input input' });
    assert.equal(await field.getAttribute('value'), made.name);
    await typeOver(driver, field, 'travel 30');
    assert.deepEqual((await presetDialog(driver)).items[0].buttons, ['Confirm']);
    await clickPresetButton(driver, 0, 'Confirm');
    await waitForPresetNames(driver, ['travel 30']);
    const kept = path.join(dataHome, 'brinvex.configurator.v2', '.device.presets.dat');
    // The store file is written after the page has shown the new name.
    await waitUntil(() => /"name": "travel 30"/.test(fs.readFileSync(kept, 'utf8')), 'the renamed list in its store file');

    await app.close();
    await start();
    await openPresets(driver);
    await waitForPresetNames(driver, ['travel 30']);
    await closePresets(driver);
  });

  it('exports a preset to a file and imports it again through the file dialogs', async () => {
    const dialogs = async () => (await invoke(driver, 'test_dialogs')).value;
    const waitForChooser = () => waitUntil(async () => {
      const open = await dialogs();
      return open.length > 0 && open;
    }, 'a file dialog');
    // Clicks the chooser's accept button until it takes the choice (it ignores it while it loads, and
    // tells nothing when it has loaded): a click, then up to half a second for the chooser to go.
    const accept = async (choice) => {
      await invoke(driver, 'test_respond', { response: 'none', kind: 'file', ...choice });
      await waitUntil(async () => {
        await invoke(driver, 'test_respond', { response: 'accept', kind: 'file' });
        for (let i = 0; i < 25; ++i) {
          if ((await dialogs()).length === 0) return true;
          await new Promise((r) => setTimeout(r, 20));
        }
        return false;
      }, 'the chooser to take the choice');
    };

    await openPresets(driver);
    await waitForPresetNames(driver, ['travel 30']);
    // A cancelled export writes nothing and says nothing.
    await clickPresetButton(driver, 0, 'Export');
    await waitForChooser();
    await invoke(driver, 'test_respond', { response: 'cancel', kind: 'file' });
    await waitFor(driver, `return !document.querySelector('.preset-manager .export-preset[disabled]');`);

    await clickPresetButton(driver, 0, 'Export');
    const [chooser] = await waitForChooser();
    assert.equal(chooser.kind, 'save');
    await accept({ folder, name: 'shared' });
    // The buttons come back once the program has written the file.
    await waitFor(driver, `return !document.querySelector('.preset-manager .export-preset[disabled]');`);
    const exported = fs.readdirSync(folder).filter((f) => f.startsWith('shared'));
    assert.equal(exported.length, 1, exported.join());
    assert.match(fs.readFileSync(path.join(folder, exported[0]), 'utf8'), /travel 30/);

    await clickPresetDialogButton(driver, 'Import preset');
    assert.equal((await waitForChooser())[0].kind, 'open');
    await accept({ file: path.join(folder, exported[0]) });
    await waitForPresetNames(driver, ['travel 30', 'travel 30']);
    assert.deepEqual(await toasts(driver), []);
    assert.equal(await driver.executeScript(`return document.querySelector('.preset-manager .preset-scroll').offsetHeight;`), 360);
    await screenshot(driver, 'keyboard-preset-imported');
  });

  it('applies a preset to the page only, the keyboard gets it with the sync; deleting empties the list', async () => {
    await closePresets(driver);
    await clickButton(driver, 'Default Values');
    await waitForStatus(driver, 'Default values retrieved, sync to apply changes');
    await sync();
    const defaults = keys().loaded;
    assert.notEqual(defaults.ks[2].p, 60);

    await openPresets(driver);
    await waitForPresetNames(driver, ['travel 30', 'travel 30']);
    await clickUncovered(driver, (await driver.findElements({ css: '.preset-manager .preset-item' }))[1]);
    await waitForNoModal(driver);
    for (const i of [1, 2, 3]) await waitForKeyText(driver, i, '20\n30 ↓ 45 ↑');
    assert.deepEqual(keys().loaded, defaults, 'nothing is written before the sync');
    await sync();
    const { loaded } = keys();
    assert.deepEqual([1, 2, 3].map((i) => [loaded.ks[i].p, loaded.ks[i].r, loaded.ks[i].d]), [[60, 90, 40], [60, 90, 40], [60, 90, 40]]);
    assert.deepEqual([loaded.km[5], loaded.km[64 + 5]], [KEYBOARD, 4], 'the preset carried key 5 bound to A');

    await openPresets(driver);
    await waitForPresetNames(driver, ['travel 30', 'travel 30']);
    await clickPresetButton(driver, 1, 'Delete');
    await waitForPresetNames(driver, ['travel 30']);
    await clickPresetButton(driver, 0, 'Delete');
    await waitFor(driver, `return document.querySelector('.preset-manager .preset-empty')?.innerText.trim() === 'None';`);
    await screenshot(driver, 'keyboard-presets-deleted');
    // The store file is written after the page has shown the empty list.
    const kept = path.join(dataHome, 'brinvex.configurator.v2', '.device.presets.dat');
    await waitUntil(() => !/travel 30/.test(fs.readFileSync(kept, 'utf8')), 'the emptied list in its store file');
  });
});

describe('the travel panel on a keyboard whose travel lies between the panel\'s steps', () => {
  const sim = simulator();
  const folder = tempDir('brinvex-e2e-kb-travel-');
  let app;
  let driver;
  let kb;

  // Device units, twice the percent shown: key 7 presses at 0.5 %, key 8 at 0.5 % with other values,
  // key 9 at 100.5 %, keys 11 and 12 at 3.5 %.
  const STORED = {
    7: { press_percentage: 1, release_percentage: 16, dead_zone: 15 },
    8: { press_percentage: 1, release_percentage: 30, dead_zone: 30 },
    9: { press_percentage: 201 },
    11: { press_percentage: 7 },
    12: { press_percentage: 7 },
  };

  before(async () => {
    app = await launch({ binary: demoBinary, env: sim.env('kb+cal=2000') });
    driver = app.driver;
    [kb] = sim.list().map((d) => d.id);
    await waitForDeviceNames(driver, ['Tamsel']);
    // Written before the page connects, so that the page reads it.
    assert.equal((await invoke(driver, 'connect_kb')).value, true);
    const config = (await invoke(driver, 'get_key_config_kb')).value;
    for (const [i, values] of Object.entries(STORED)) Object.assign(config.keys[i], values);
    assert.deepEqual(await invoke(driver, 'set_key_config_kb', { config }), { ok: true, value: null });
    await clickRowButton(driver, 'Tamsel', 'connect');
    await waitForStatus(driver, 'Device connected, firmware version: 0.1.3');
    await waitForSize(driver, 1200, 750);
  });
  after(async () => {
    await app?.close();
    fs.rmSync(folder, { recursive: true, force: true });
  });

  // Presses below 2 % make every sync ask for a check before the keyboard keeps what it got.
  const sync = async () => {
    await clickButton(driver, 'Sync Config');
    await waitForStatus(driver, 'Configuration applied. Please verify and save.');
    await clickButton(driver, 'Save Configuration');
    await waitForStatus(driver, SYNCED);
    // The warning would cover the keys of the top row until it fades; a user waits for it too.
    await waitFor(driver, `return document.querySelectorAll('.n-message').length === 0;`, 10000);
  };
  const presses = () => sim.state(kb).key.saved.ks.map((k) => k.p);
  const stepButton = async (field, label) => {
    const [minus, plus] = await driver.findElements({ css: `.travel-${field} button` });
    await clickUncovered(driver, label === '+' ? plus : minus);
  };

  it('focusing the travel fields and leaving them writes nothing, also for values outside their range', async () => {
    const texts = await keyTexts(driver);
    assert.deepEqual([texts[7], texts[8], texts[9]], ['7.5\n0.5 ↓ 8 ↑', '15\n0.5 ↓ 15 ↑', '15\n100.5 ↓ 8 ↑']);
    for (const selection of [[7, 8], [9]]) {
      for (const i of selection) await clickKey(driver, i);
      for (const field of ['press_percentage', 'release_percentage', 'dead_zone']) {
        await clickUncovered(driver, await driver.findElement({ css: `.travel-${field} input` }));
      }
      await driver.executeScript('document.activeElement.blur();');
      if (selection[0] === 7) await screenshot(driver, 'keyboard-travel-outside-range');
      for (const i of selection) await clickKey(driver, i);
    }
    assert.deepEqual((await keyTexts(driver)).slice(7, 10), texts.slice(7, 10));
    await sync();
    const keys = sim.state(kb).key.saved.ks;
    assert.deepEqual([7, 8, 9].map((i) => [keys[i].p, keys[i].r, keys[i].d]), [[1, 16, 15], [1, 30, 30], [201, 16, 30]]);
  });

  it('the + and - of a travel field go from 3.5 to the next whole value, 4 and 3', async () => {
    await clickKey(driver, 11);
    await stepButton('press_percentage', '+');
    await waitForKeyText(driver, 11, '15\n4 ↓ 8 ↑');
    assert.deepEqual((await travelPanel(driver)).rows[1], ['Press', '4']);
    await screenshot(driver, 'keyboard-travel-step');
    await clickKey(driver, 11);
    await clickKey(driver, 12);
    await stepButton('press_percentage', '-');
    await waitForKeyText(driver, 12, '15\n3 ↓ 8 ↑');
    await sync();
    assert.deepEqual(presses().slice(11, 13), [8, 6]);
  });

  it('back from calibration, the panel works on exactly the keys shown as selected', async () => {
    // Every key selected and calibrated: none is selected any more.
    await clickButton(driver, 'Select all');
    await chooseMode(driver, 'Key calibration');
    await clickButton(driver, 'Calibrate selected keys');
    await waitFor(driver, `return document.querySelectorAll('.key-calibrate.calibrating').length === 64;`);
    await chooseMode(driver, 'Key setting');
    assert.deepEqual(await keysWithClass(driver, 'selected'), []);
    assert.deepEqual(await travelPanel(driver), { empty: 'Please select a key first', rows: [] });
    await screenshot(driver, 'keyboard-travel-after-calibration');

    // Key 3 selected, then in calibration mode key 3 deselected and key 5 selected.
    await clickKey(driver, 3);
    await chooseMode(driver, 'Key calibration');
    await clickKey(driver, 3);
    await clickKey(driver, 5);
    await chooseMode(driver, 'Key setting');
    assert.deepEqual(await keysWithClass(driver, 'selected'), [5]);
    const before = presses();
    await typeNumber(driver, '.travel-press_percentage', 30);
    await waitForKeyText(driver, 5, '15\n30 ↓ 8 ↑');
    await screenshot(driver, 'keyboard-travel-selection-from-calibration');
    await sync();
    assert.deepEqual(presses(), before.map((p, i) => (i === 5 ? 60 : p)));
  });

  it('a double click on "Calibrate selected keys" asks the keyboard once', async () => {
    await waitFor(driver, `return document.querySelectorAll('.key-calibrate.calibrating').length === 0;`, 10000);
    await chooseMode(driver, 'Key calibration');
    await clickKey(driver, 20);
    const trace = path.join(folder, 'double-click.trace');
    sim.ctl('trace', trace);
    // Both clicks in one go, so that the second surely comes before the keyboard's answer.
    await driver.executeScript(`const b = document.querySelector('.calibrate-selected'); b.click(); b.click();`);
    await waitFor(driver, `return !!document.querySelector('.keyboard-keys [data-key="20"] .calibrating');`);
    await screenshot(driver, 'keyboard-calibrating-one-key');
    await waitFor(driver, `return !!document.querySelector('.keyboard-keys [data-key="20"] .calibrated');`, 10000);
    sim.ctl('trace', 'off');
    const calibrate = tracedRequests(trace).filter(([id]) => id === CALIBRATE_KEYS);
    assert.deepEqual(calibrate.map(([, data]) => data), [[20]]);
  });
});
