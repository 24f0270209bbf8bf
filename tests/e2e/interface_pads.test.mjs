// The small-pad pages on the demo program's simulated pads: keys, capture, travel, sync and save,
// defaults, calibration, lighting, and unplugging while a page shows. One program for the file;
// each pad is plugged in by the test that needs it.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { demoBinary, launch, settledScreenshot, WAIT_MS, waitFor, waitUntil } from './harness.mjs';
import { simulator } from './hidsim.mjs';
import {
  answerDialog,
  clickButton,
  clickRowButton,
  clickUncovered,
  contentText,
  headerControls,
  toasts,
  typeOver,
  waitForDeviceNames,
  waitForDialog,
  waitForNoModal,
  waitForStatus,
  windowSize,
} from './page.mjs';
import {
  captureOverlay,
  clickCap,
  formLabels,
  insideWindow,
  numberText,
  pressTogether,
  selectOption,
  selectText,
  startCapture,
  typeNumber,
  waitForCaps,
  waitForCaptureEnd,
  wholeBinding,
} from './pads_page.mjs';

const SYNCED = 'Configuration synchronized successfully';
const FOUR_KEY_MODES = [
  'Off',
  'Solid',
  'Rainbow Gradient',
  'Rainbow Flow',
  'Pressure Sensing Mode',
  'Rainbow Breathing (Sync)',
  'Rainbow Breathing',
  'Raindrop Mode',
  'Trigger Mode',
  'Speedometer',
];

/** The travel values of a pad's Hall keys as the simulated firmware holds them: [dz, pp, rp]. */
const travels = (record) => record.ks.map((k) => [k.dz, k.pp, k.rp]);
const six = (...codes) => [...codes, ...Array(6 - codes.length).fill(0)];

describe('small-pad pages', () => {
  const sim = simulator();
  let app;
  let driver;
  let pad;

  before(async () => {
    app = await launch({ binary: demoBinary, env: sim.env('') });
    driver = app.driver;
    await waitForStatus(driver, 'Device not connected');
  });
  after(async () => {
    await app?.close();
  });

  /** Plugs `setup` in and connects it from the list; answers the calibration question with `answer`. */
  async function connect(setup, name, version, { uncalibrated } = {}) {
    [pad] = sim.attach(setup);
    if (uncalibrated) sim.ctl('set-status', pad, 'hall=0');
    await waitForDeviceNames(driver, [name]);
    await clickRowButton(driver, name, 'connect');
    if (!uncalibrated) await waitForStatus(driver, `Device connected, firmware version: ${version}`);
  }

  /** Unplugs the pad; the page goes and the connection error shows. */
  async function unplug() {
    sim.detach(pad);
    await waitForStatus(driver, 'Connection error, reason: Device not connected');
    await waitFor(driver, `return !document.querySelector('.key-settings');`);
    const errors = await app.takePageErrors();
    assert.ok(errors.every((e) => /CONSOLE ERROR the connection broke: Device not connected$/.test(e)), errors.join('\n'));
  }

  async function sync_and_save() {
    await clickButton(driver, 'Sync Config');
    await waitForStatus(driver, SYNCED);
    await waitFor(driver, `return !document.querySelector('.spin-cover');`);
  }

  it('4-key pad: connected, its caps read Z X C V in an 800 x 600 window', async () => {
    await connect('4k', 'Brinvex', '0.1.1');
    await waitForCaps(driver, ['Z', 'X', 'C', 'V']);
    assert.deepEqual(await windowSize(driver), { width: 800, height: 600 });
    assert.deepEqual(await headerControls(driver), { buttons: ['Calibrate Device', 'Default Values', 'Sync Config'], language: null });
    assert.deepEqual(await formLabels(driver), [
      'Debounce Duration',
      'Lighting Mode',
      'Sleep Idle Time',
      'Continuous Reporting',
      'Sleep Lighting Mode',
      'High-Speed USB (8000Hz)',
      'Hall Filter',
    ]);
    assert.equal(await selectText(driver, 'lighting-mode'), 'Rainbow Breathing (Sync)');
    assert.equal(await numberText(driver, 'debounce'), '15');
    assert.ok(await insideWindow(driver, 'switch-tab'));
    await settledScreenshot(driver, 'pads-4k-connected');
  });

  it('4-key pad: a sync at or above the limits writes and keeps keys and lighting', async () => {
    await clickCap(driver, 1);
    assert.deepEqual(await formLabels(driver).then((l) => l.slice(0, 3)), ['Dead Zone', 'Press', 'Release']);
    await typeNumber(driver, 'travel-dead_zone', 5);
    await typeNumber(driver, 'travel-press_percentage', 3);
    await typeNumber(driver, 'travel-release_percentage', 3);
    await typeNumber(driver, 'debounce', 12.5);
    await sync_and_save();
    const state = sim.state(pad);
    assert.deepEqual(travels(state.key.loaded)[1], [5, 3, 3]);
    assert.equal(state.key.loaded.jet, 100);
    assert.deepEqual(state.key.saved, state.key.loaded);
    assert.deepEqual(state.light.saved, state.light.loaded);
    assert.equal(await numberText(driver, 'debounce'), '12.5');
  });

  it('4-key pad: a sync below a limit writes, warns, and keeps only after Save Configuration', async () => {
    await typeNumber(driver, 'travel-dead_zone', 4);
    await clickButton(driver, 'Sync Config');
    await waitForStatus(driver, 'Configuration applied. Please verify and save.');
    await waitFor(driver, `return document.querySelector('.n-message') !== null;`);
    assert.deepEqual(await toasts(driver), ['If the device is abnormal, please reconnect the device']);
    assert.deepEqual((await headerControls(driver)).buttons, ['Calibrate Device', 'Default Values', 'Save Configuration']);
    let state = sim.state(pad);
    assert.equal(travels(state.key.loaded)[1][0], 4);
    assert.equal(travels(state.key.saved)[1][0], 5, 'not kept before Save');
    await settledScreenshot(driver, 'pads-4k-check-before-save');
    await clickButton(driver, 'Save Configuration');
    await waitForStatus(driver, SYNCED);
    state = sim.state(pad);
    assert.deepEqual(state.key.saved, state.key.loaded);
    assert.deepEqual((await headerControls(driver)).buttons, ['Calibrate Device', 'Default Values', 'Sync Config']);
  });

  it('4-key pad: an emptied travel input takes its value back and the sync sends a number', async () => {
    await typeNumber(driver, 'travel-press_percentage', '');
    await waitFor(driver, `return document.querySelector('.travel-press_percentage input').value === '3';`);
    await typeNumber(driver, 'travel-dead_zone', 6);
    await sync_and_save();
    assert.deepEqual(travels(sim.state(pad).key.saved)[1], [6, 3, 3]);
  });

  it('4-key pad: LCtrl + C captured on a key reaches the pad', async () => {
    await clickCap(driver, 2);
    await startCapture(driver, 2);
    await pressTogether(driver, [Key.CONTROL, 'c'], { release: false });
    await waitFor(driver, `return document.querySelector('.pressed-keys')?.textContent.trim() === 'LCtrl + C';`);
    assert.deepEqual(await captureOverlay(driver), {
      title: "Press the key you want to set on the keyboard (set to empty if it's the original key)",
      pressed: 'LCtrl + C',
    });
    await settledScreenshot(driver, 'pads-4k-capture');
    await driver.actions().keyUp('c').keyUp(Key.CONTROL).perform();
    await waitForCaptureEnd(driver);
    await waitForCaps(driver, ['Z', 'X', ' ... '.trim(), 'V']);
    assert.equal(await wholeBinding(driver), 'LCtrl + C');
    await settledScreenshot(driver, 'pads-4k-whole-binding');
    await sync_and_save();
    assert.deepEqual(sim.state(pad).key.saved.ks[2].kd, six(224, 6));
  });

  it('4-key pad: A, S, D, F held together: the fourth is refused, the three others bind once all are released', async () => {
    await clickCap(driver, 3);
    await startCapture(driver, 3);
    await pressTogether(driver, ['a', 's', 'd', 'f'], { release: false });
    await waitFor(driver, `return [...document.querySelectorAll('.n-message')].some((m) => m.innerText.trim() === 'You can only select up to 3 regular keys');`);
    assert.equal((await captureOverlay(driver)).pressed, 'A + S + D');
    await settledScreenshot(driver, 'pads-4k-capture-too-many');
    // The driver delivers the first release only while several letter keys are held: the others
    // are released in the page, where the capture listens.
    await driver.actions().keyUp('f').perform();
    await driver.executeScript(`
      for (const code of ['KeyS', 'KeyD', 'KeyA']) {
        (document.activeElement ?? document.body).dispatchEvent(new KeyboardEvent('keyup', { code, key: code.slice(3).toLowerCase(), bubbles: true }));
      }`);
    await driver.actions().clear();
    await waitForCaptureEnd(driver);
    assert.equal(await wholeBinding(driver), 'S + D + A');
    await settledScreenshot(driver, 'pads-4k-capture-three-keys');
    await sync_and_save();
    assert.deepEqual(sim.state(pad).key.saved.ks[3].kd, six(22, 7, 4));
  });

  it('4-key pad: "Apply to all keys" copies the selected key\'s travel to every key', async () => {
    await clickCap(driver, 0);
    await typeNumber(driver, 'travel-dead_zone', 10);
    await typeNumber(driver, 'travel-press_percentage', 20);
    await typeNumber(driver, 'travel-release_percentage', 30);
    await clickButton(driver, 'Apply to all keys');
    await waitFor(driver, `return [...document.querySelectorAll('.n-message')].some((m) => m.innerText.trim() === 'Settings Applied');`);
    await sync_and_save();
    const saved = sim.state(pad).key.saved;
    assert.deepEqual(travels(saved), [
      [10, 20, 30],
      [10, 20, 30],
      [10, 20, 30],
      [10, 20, 30],
    ]);
    assert.deepEqual(saved.ks[2].kd, six(224, 6), 'bindings are not copied');
  });

  it('4-key pad: "Default Values" changes the page only; the pad sees them at the next sync', async () => {
    const before = sim.state(pad);
    await clickButton(driver, 'Default Values');
    await waitForStatus(driver, 'Default values retrieved, sync to apply changes');
    await waitForCaps(driver, ['Z', 'X', 'C', 'V']);
    assert.equal(await numberText(driver, 'debounce'), '15');
    assert.deepEqual(sim.state(pad), before);
    const primary = await driver.executeScript(
      `return [...document.querySelectorAll('.header-buttons button')].find((b) => b.innerText.trim() === 'Sync Config').classList.contains('n-button--primary-type');`,
    );
    assert.equal(primary, true);
    await settledScreenshot(driver, 'pads-4k-defaults');
    await sync_and_save();
    const after = sim.state(pad);
    assert.deepEqual(travels(after.key.saved), Array(4).fill([15, 8, 8]));
    assert.equal(after.key.saved.jet, 120);
  });

  it('4-key pad: lighting colour and brightness are kept, the fields without a control unchanged', async () => {
    const before = sim.state(pad).light.saved;
    await clickButton(driver, 'Lighting Configuration');
    await waitFor(driver, `return !!document.querySelector('.color-setting');`);
    await waitFor(driver, `return document.querySelectorAll('.color-setting .control').length === 5;`);
    assert.deepEqual(await formLabels(driver), ['Color (K1)', 'Color (K2)', 'Color (K3)', 'Color (K4)', 'Maximum Brightness']);
    assert.deepEqual(
      await driver.executeScript(`return [...document.querySelectorAll('.mode-menu .n-menu-item')].map((m) => m.innerText.trim());`),
      ['Solid', 'Rainbow Gradient', 'Rainbow Flow', 'Rainbow Breathing', 'Raindrop Mode', 'Trigger Mode', 'Speedometer'],
    );
    await settledScreenshot(driver, 'pads-4k-lighting-solid');

    // K1 through the picker's hex input; brightness by the slider's keys.
    await clickUncovered(driver, await driver.findElement(By.css('.led-color-0 .n-color-picker')));
    const hex = await driver.wait(async () => (await driver.findElements(By.css('.n-color-picker-input input')))[0], WAIT_MS);
    await typeOver(driver, hex, '#12AB34', { enter: true });
    await clickUncovered(driver, await driver.findElement(By.css('.mode-label')));
    await waitFor(driver, `return ![...document.querySelectorAll('.n-color-picker-panel')].some((p) => p.offsetParent !== null);`);
    const handle = await driver.findElement(By.css('.max-brightness .n-slider-handle'));
    await clickUncovered(driver, handle);
    await driver.actions().sendKeys(Key.ARROW_LEFT, Key.ARROW_LEFT).perform();

    await clickUncovered(driver, await driver.findElement(By.xpath(`//div[contains(@class,'mode-menu')]//*[normalize-space()='Rainbow Flow']`)));
    await waitFor(driver, `return document.querySelectorAll('.color-setting .control').length === 4;`);
    assert.deepEqual(await formLabels(driver), ['Maximum Brightness', 'Rainbow Switching Step', 'Color Change Rate', 'Delay Processing']);
    await settledScreenshot(driver, 'pads-4k-lighting-rainbow-flow');

    await sync_and_save();
    const after = sim.state(pad).light.saved;
    assert.equal(after.c[0], 0x12ab34);
    assert.equal(after.mb, before.mb - 1, 'two steps of 1 % are one device step');
    for (const field of ['bcs', 'lft', 'slms', 'as', 'km', 'kms', 'rfs', 'ccr']) assert.equal(after[field], before[field], field);
    await clickButton(driver, 'Back');
    await waitForCaps(driver, ['Z', 'X', 'C', 'V']);
  });

  it('4-key pad: the header calibrates the pad', async () => {
    sim.ctl('set-status', pad, 'hall=0');
    await clickButton(driver, 'Calibrate Device');
    await waitFor(driver, `return !!document.querySelector('.calibration-notice');`);
    assert.equal(
      await driver.executeScript(`return document.querySelector('.calibration-notice .n-card-header__main').textContent.trim();`),
      'Please press all the keys until the lights on all keys turn from yellow to green',
    );
    await settledScreenshot(driver, 'pads-4k-calibrate');
    await waitUntil(() => sim.state(pad).status.hall, 'the pad calibrated');
    await waitForNoModal(driver);
    await unplug();
    assert.equal(await contentText(driver), 'Please connect the device first');
    await settledScreenshot(driver, 'pads-unplugged');
  });

  it('an uncalibrated pad asks, and Yes calibrates it', async () => {
    await connect('4k', 'Brinvex', '0.1.1', { uncalibrated: true });
    assert.deepEqual(await waitForDialog(driver), {
      title: 'Warning',
      content: 'Device not calibrated. Do you want to calibrate?',
      buttons: ['No', 'Yes'],
    });
    await settledScreenshot(driver, 'pads-calibration-question');
    await answerDialog(driver, 'Yes');
    await waitUntil(() => sim.state(pad).status.hall, 'the pad calibrated');
    assert.deepEqual(sim.state(pad).calibrated, [true, true, true, true]);
    await unplug();
  });

  it('a pad with no stored configuration gets the defaults written on connect', async () => {
    await connect('4k+fresh', 'Brinvex', '0.1.1', { uncalibrated: true });
    await waitForDialog(driver);
    await answerDialog(driver, 'No');
    await waitForStatus(driver, 'Device connected, firmware version: 0.1.1');
    const state = sim.state(pad);
    assert.equal(state.status.key, true);
    assert.equal(state.status.light, true);
    assert.deepEqual(state.key.saved, state.key.loaded);
    await waitForCaps(driver, ['Z', 'X', 'C', 'V']);
    await unplug();
  });

  it('a pad that refuses to calibrate drops the connection, and the notice stays its 3000 ms', async () => {
    await connect('4k', 'Brinvex', '0.1.1');
    sim.ctl('fault', pad, 'fail=CalibrationKey');
    // When the button was clicked and when the notice left the page, by the page's clock.
    await driver.executeScript(`
      const notice = (window.__notice = {});
      const button = [...document.querySelectorAll('.header-buttons button')].find((b) => b.innerText.trim() === 'Calibrate Device');
      button.addEventListener('click', () => (notice.clicked = performance.now()), { capture: true, once: true });
      new MutationObserver((_, observer) => {
        if (document.querySelector('.calibration-notice')) notice.seen = true;
        else if (notice.seen) {
          notice.gone = performance.now();
          observer.disconnect();
        }
      }).observe(document.body, { subtree: true, childList: true });`);
    await clickButton(driver, 'Calibrate Device');
    await waitForStatus(driver, 'Connection error, reason: 在校准轴体时出错');
    await waitFor(driver, `return !document.querySelector('.key-settings') && !!document.querySelector('.calibration-notice');`);
    await settledScreenshot(driver, 'pads-calibration-refused');
    const notice = await waitFor(driver, `return window.__notice.gone !== undefined && window.__notice;`, 20000);
    assert.ok(notice.gone - notice.clicked >= 3000, `the notice went after ${notice.gone - notice.clicked} ms`);
    const errors = await app.takePageErrors();
    assert.equal(errors.length, 1, errors.join('\n'));
    assert.match(errors[0], /CONSOLE ERROR the connection broke: 在校准轴体时出错$/);
    sim.detach(pad);
    await waitFor(driver, `return !document.querySelector('.device-list');`);
  });

  // Fields whose value the pad keeps as a whole number: a typed fraction is rounded when the field is left.
  const PADS = [
    { setup: '4k', name: 'Brinvex', version: '0.1.1', caps: ['Z', 'X', 'C', 'V'] },
    { setup: '3k', name: 'Brinvex SE v2', version: '0.1.1', caps: ['Z', 'X', 'C', 'Esc'] },
    { setup: '21se', name: 'Brinvex SE v2.1', version: '0.1.2', caps: ['Z', 'X', 'C', 'Esc', 'F10', 'F11'] },
  ];
  for (const p of PADS) {
    it(`${p.name}: fractions typed into travel and sleep time are kept as whole numbers`, async () => {
      await connect(p.setup, p.name, p.version);
      await waitForCaps(driver, p.caps);
      await clickCap(driver, 1);
      // The travel panel takes the place of the empty box, which fades out first.
      await waitFor(driver, `return !!document.querySelector('.travel-dead_zone input') && !document.querySelector('.hall-config-empty');`);
      const typed = { 'travel-dead_zone': 12.5, 'travel-press_percentage': 3.4, 'travel-release_percentage': 7.5, 'sleep-time': 120.5 };
      for (const [cls, value] of Object.entries(typed)) await typeNumber(driver, cls, value);
      await settledScreenshot(driver, `pads-${p.setup}-whole-numbers`);
      await sync_and_save();
      const { key, light } = sim.state(pad);
      assert.deepEqual(travels(key.saved)[1], [13, 3, 8]);
      assert.equal(light.saved.st, 121);
      const shown = [];
      for (const cls of Object.keys(typed)) shown.push(await numberText(driver, cls));
      assert.deepEqual(shown, ['13', '3', '8', '121']);
      await unplug();
    });
  }

  it('SE v2: the side button binds on its second click; "Light Status" off writes the mode Off', async () => {
    await connect('3k', 'Brinvex SE v2', '0.1.1');
    await waitForCaps(driver, ['Z', 'X', 'C', 'Esc']);
    assert.equal(await driver.executeScript(`return document.querySelector('.hall-config-empty').textContent.trim();`), 'Please select a key first');
    await clickCap(driver, 3);
    await waitFor(driver, `return [...document.querySelectorAll('.n-message')].some((m) => m.innerText.trim() === 'Click again to bind the key');`);
    await waitFor(driver, `return !!document.querySelector('.hall-config-empty') && !document.querySelector('.hall-config');`);
    await settledScreenshot(driver, 'pads-3k-side-button');
    await startCapture(driver, 3);
    await pressTogether(driver, [Key.F2]);
    await waitForCaptureEnd(driver);
    await waitForCaps(driver, ['Z', 'X', 'C', 'F2']);
    assert.equal(await selectText(driver, 'enable-light'), 'On');
    await selectOption(driver, 'enable-light', 'Off');
    await typeNumber(driver, 'max-brightness', 75);
    await sync_and_save();
    const saved = sim.state(pad);
    assert.deepEqual(saved.key.saved.sbd, six(59));
    assert.equal(saved.light.saved.km, 0);
    assert.equal(saved.light.saved.mb, 38);
    assert.equal(await numberText(driver, 'max-brightness'), '76');
    await settledScreenshot(driver, 'pads-3k');
    await unplug();
  });

  it('SE v2.1: plain keys bind like the others, and its mode select offers nine modes', async () => {
    await connect('21se', 'Brinvex SE v2.1', '0.1.2');
    await waitForCaps(driver, ['Z', 'X', 'C', 'Esc', 'F10', 'F11']);
    await clickCap(driver, 0);
    await clickCap(driver, 3);
    await waitFor(driver, `return !!document.querySelector('.hall-config-empty') && !document.querySelector('.hall-config');`);
    await startCapture(driver, 3);
    await pressTogether(driver, [Key.SHIFT, 'b']);
    await waitForCaptureEnd(driver);
    await waitForCaps(driver, ['Z', 'X', 'C', ' ... '.trim(), 'F10', 'F11']);
    assert.equal(await wholeBinding(driver), 'LShift + B');
    assert.deepEqual(await selectOption(driver, 'lighting-mode'), FOUR_KEY_MODES.filter((m) => m !== 'Speedometer'));
    await selectOption(driver, 'lighting-mode', 'Raindrop Mode');
    await settledScreenshot(driver, 'pads-21se');
    await sync_and_save();
    const saved = sim.state(pad);
    assert.deepEqual(saved.key.saved.sb[0].kd, six(225, 5));
    assert.equal(saved.light.saved.km, 9);
  });

  it('unplugging while the page shows brings the list back with the connection error', async () => {
    const [other] = sim.attach('3k');
    await unplug();
    await waitForDeviceNames(driver, ['Brinvex SE v2']);
    await settledScreenshot(driver, 'pads-unplugged-list');
    sim.detach(other);
  });
});
