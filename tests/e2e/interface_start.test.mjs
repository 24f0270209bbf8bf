// The web interface on the demo program: the start, the device list and the language.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { demoBinary, launch, screenshot, tempDir, waitFor, waitUntil } from './harness.mjs';
import { simulator } from './hidsim.mjs';
import {
  answerDialog,
  chooseLanguage,
  clickButton,
  clickRowButton,
  contentText,
  deviceRows,
  dialog,
  headerControls,
  statusText,
  waitForDeviceNames,
  waitForDialog,
  waitForStatus,
  windowSize,
} from './page.mjs';

const storeFile = (dataHome, name) => path.join(dataHome, 'brinvex.configurator.v2', name);
const readStore = (dataHome, name) => JSON.parse(fs.readFileSync(storeFile(dataHome, name), 'utf8'));

describe('the interface at start, with nothing attached', () => {
  const sim = simulator();
  const dataHome = tempDir('brinvex-e2e-interface-');
  let app;
  before(async () => {
    app = await launch({ binary: demoBinary, dataHome, env: sim.env('') });
  });
  after(async () => {
    await app?.close();
    fs.rmSync(dataHome, { recursive: true, force: true });
  });

  it('shows the window at 800 x 600 in English, not connected', async () => {
    const { driver } = app;
    await waitFor(driver, `return document.visibilityState === 'visible';`);
    await waitForStatus(driver, 'Device not connected');
    assert.deepEqual(await windowSize(driver), { width: 800, height: 600 });
    assert.equal(await driver.getTitle(), 'Brinvex Configurator');
    assert.equal(await contentText(driver), 'Please connect the device first');
    assert.deepEqual(await headerControls(driver), { buttons: [], language: 'English' });
    assert.deepEqual(readStore(dataHome, '.settings.dat'), { language: 'en', bottom_dz_available: false });
    assert.deepEqual(readStore(dataHome, '.device.presets.dat'), { presets: [] });
    await screenshot(driver, 'interface-start');
  });

  it('lists every family as it is plugged in, each with its buttons', async () => {
    const { driver } = app;
    sim.attach('4k,3k,21se,kb,v3,4k@0.0.9,iap,kb-iap');
    await waitForDeviceNames(
      driver,
      ['Brinvex', 'Brinvex', 'Brinvex SE v2', 'BrinvexV3', 'Brinvex SE v2.1', 'Tamsel', 'Brinvex', 'Tamsel'],
      10000, // eight devices probed, also on the slower sanitizer build
    );
    const rows = await deviceRows(driver);
    // The 4-key and SE v2 pads and the boot loaders report no serial number: one tag only.
    const summary = rows.map((r) => [r.name, r.tags[0], r.tags.length, r.buttons]);
    assert.deepEqual(summary, [
      ['Brinvex', 'v0.1.1', 1, ['developer-button', 'connect-button']],
      ['Brinvex', 'v0.0.9', 1, ['Firmware Update']],
      ['Brinvex SE v2', 'v0.1.1', 1, ['developer-button', 'connect-button']],
      ['BrinvexV3', 'v0.1.3', 2, ['Developer Mode']],
      ['Brinvex SE v2.1', 'v0.1.2', 2, ['developer-button', 'connect-button']],
      ['Tamsel', 'v0.1.3', 2, ['developer-button', 'connect-button']],
      ['Brinvex', 'IAP', 1, ['Continue upgrade']],
      ['Tamsel', 'IAP', 1, ['Continue upgrade']],
    ]);
    const serials = Object.fromEntries(sim.list().map((d) => [d.tag, d.serial]));
    assert.deepEqual(
      rows.filter((r) => r.tags.length === 2).map((r) => r.tags[1]),
      [serials.v3, serials['21se'], serials.kb],
    );
    assert.match(await contentText(driver), /^Select the device to connect/);
    await screenshot(driver, 'interface-device-list');
  });

  it('offers to erase a 4-key pad whose firmware is not supported; No leaves it', async () => {
    const { driver } = app;
    const rowsBefore = await deviceRows(driver);
    await clickRowButton(driver, 'Brinvex', 'Firmware Update');
    assert.deepEqual(await waitForDialog(driver), {
      title: 'Warning',
      content: 'Device connected. Do you want to erase the existing firmware and prepare for update?',
      buttons: ['No', 'Yes'],
    });
    await screenshot(driver, 'interface-erase-question');
    await answerDialog(driver, 'No');
    await waitForStatus(driver, 'Device not connected');
    assert.deepEqual(await deviceRows(driver), rowsBefore);
  });

  it('says that the keyboard updater does not run on this platform', async () => {
    const { driver } = app;
    await clickRowButton(driver, 'Tamsel', 'Continue upgrade');
    await waitForStatus(driver, 'This platform is not supported');
  });

  it('takes a v3 pad into developer mode only to find it unsupported, until Exit', async () => {
    const { driver } = app;
    await clickRowButton(driver, 'BrinvexV3', 'Developer Mode');
    assert.deepEqual(await waitForDialog(driver), {
      title: 'Warning',
      content: 'Are you sure you want to enter Developer Mode? The device will not function normally, and damage may occur.',
      buttons: ['Not Confirm', 'Confirm'],
    });
    await screenshot(driver, 'interface-developer-question');
    await answerDialog(driver, 'Confirm');
    await waitForStatus(driver, 'Unsupported device');
    assert.deepEqual(await headerControls(driver), { buttons: ['Firmware Update', 'Exit'], language: null });
    await screenshot(driver, 'interface-developer-unsupported');
    await clickButton(driver, 'Exit');
    await waitForStatus(driver, 'Device not connected');
    assert.deepEqual(await headerControls(driver), { buttons: [], language: 'English' });
    assert.equal(await dialog(driver), null);
  });

  it('switches the language from the header and keeps it', async () => {
    const { driver } = app;
    await clickRowButton(driver, 'Brinvex SE v2', 'developer');
    await waitForDialog(driver);
    await answerDialog(driver, 'Not Confirm');
    await chooseLanguage(driver, '日本語');
    await waitForStatus(driver, 'デバイスが切断されました');
    assert.match(await contentText(driver), /^接続するデバイスを選択してください/);
    assert.equal((await headerControls(driver)).language, '日本語');
    await waitUntil(() => readStore(dataHome, '.settings.dat').language === 'ja', 'the language to be stored');
    await screenshot(driver, 'interface-japanese');
    await chooseLanguage(driver, 'English');
    await waitForStatus(driver, 'Device not connected');
    await waitUntil(() => readStore(dataHome, '.settings.dat').language === 'en', 'the language to be stored');
  });
});

describe('the language at the next start', () => {
  it('is the stored one', async () => {
    const dataHome = tempDir('brinvex-e2e-interface-');
    fs.mkdirSync(path.dirname(storeFile(dataHome, '.settings.dat')), { recursive: true });
    fs.writeFileSync(storeFile(dataHome, '.settings.dat'), JSON.stringify({ language: 'ko', bottom_dz_available: true }));
    const app = await launch({ binary: demoBinary, dataHome, env: simulator().env('') });
    try {
      await waitForStatus(app.driver, '장치가 연결되지 않음');
      assert.equal((await headerControls(app.driver)).language, '한국어');
      assert.deepEqual(readStore(dataHome, '.settings.dat'), { language: 'ko', bottom_dz_available: true });
      assert.notEqual(await statusText(app.driver), null);
    } finally {
      await app.close();
      fs.rmSync(dataHome, { recursive: true, force: true });
    }
  });
});
