// The web interface on the demo program: connecting each family, unplugging, and a firmware the
// program does not support.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { By } from 'selenium-webdriver';
import { demoBinary, launch, screenshot, waitFor } from './harness.mjs';
import { simulator } from './hidsim.mjs';
import {
  answerDialog,
  clickRowButton,
  clickUncovered,
  contentText,
  headerControls,
  statusText,
  toasts,
  waitForDeviceNames,
  waitForDialog,
  waitForSize,
  waitForStatus,
  windowSize,
} from './page.mjs';

/** The maker's site the programs were built with (BRINVEX_MAKER_SITE in the CMake cache). */
function makerSite() {
  const cache = fs.readFileSync(path.join(path.dirname(demoBinary), '..', 'CMakeCache.txt'), 'utf8');
  return cache.match(/^BRINVEX_MAKER_SITE:STRING=(.*)$/m)[1];
}

// The page's store `main`, reached through the application the page mounted.
const MAIN_STORE = `document.querySelector('#app').__vue_app__.config.globalProperties.$pinia._s.get('main')`;

/**
 * Holds the page's device poll: once no poll request is out, marks one as running, so that the page
 * asks the program about the attached devices no more until released.
 */
function holdDevicePoll(driver) {
  return waitFor(driver, `const main = ${MAIN_STORE}; return !main.refreshing_devices && (main.refreshing_devices = true);`);
}

function releaseDevicePoll(driver) {
  return driver.executeScript(`${MAIN_STORE}.refreshing_devices = false;`);
}

/** The two links of the firmware-update page. */
function firmwareLinks(driver) {
  return driver.executeScript(`
    return [...document.querySelectorAll('#main a')].map((a) => ({
      href: a.getAttribute('href'), title: a.getAttribute('title'), target: a.getAttribute('target'),
    }));`);
}

/** An unplugged device is logged as a broken connection, the one page error expected. */
async function unpluggedErrorOnly(app) {
  const errors = await app.takePageErrors();
  assert.equal(errors.length, 1, errors.join('\n'));
  assert.match(errors[0], /CONSOLE ERROR the connection broke: Device not connected$/);
}

const PAD_BUTTONS = ['Calibrate Device', 'Default Values', 'Sync Config'];

const FAMILIES = [
  { tag: '4k', name: 'Brinvex', version: '0.1.1', light: true, size: [800, 600], buttons: PAD_BUTTONS },
  { tag: '3k', name: 'Brinvex SE v2', version: '0.1.1', light: true, size: [800, 600], buttons: PAD_BUTTONS },
  { tag: '21se', name: 'Brinvex SE v2.1', version: '0.1.2', light: true, size: [800, 600], buttons: PAD_BUTTONS },
  { tag: 'kb', name: 'Tamsel', version: '0.1.3', light: false, size: [1200, 750], buttons: ['Default Values', 'Sync Config'] },
];

describe('connecting each family', () => {
  const sim = simulator();
  let app;
  before(async () => {
    app = await launch({ binary: demoBinary, env: sim.env('') });
    await waitForStatus(app.driver, 'Device not connected');
  });
  after(async () => {
    await app?.close();
  });

  for (const family of FAMILIES) {
    it(`${family.name}: the defaults are written to a device that has none, and unplugging drops it`, async () => {
      const { driver } = app;
      // Nothing stored, and records in use that cannot be read: the connect can read the configuration
      // only after it wrote the defaults, and the write shows (the factory records are the defaults).
      const [id] = sim.attach(`${family.tag}+fresh`);
      sim.ctl('fault', id, 'bad-cbor');
      const before = sim.state(id);
      assert.equal(before.status.key, false);
      assert.ok(before.key.loaded.undecodable);
      await waitForDeviceNames(driver, [family.name]);
      await clickRowButton(driver, family.name, 'connect');

      if (family.light) {
        // An uncalibrated small pad asks; No leaves it so.
        assert.deepEqual(await waitForDialog(driver), {
          title: 'Warning',
          content: 'Device not calibrated. Do you want to calibrate?',
          buttons: ['No', 'Yes'],
        });
        await answerDialog(driver, 'No');
      } else {
        await waitFor(driver, `return document.querySelector('.n-message') !== null;`);
        assert.deepEqual(await toasts(driver), ['Device not calibrated.']);
      }
      await waitForStatus(driver, `Device connected, firmware version: ${family.version}`);
      await waitForSize(driver, ...family.size);
      assert.deepEqual(await headerControls(driver), { buttons: family.buttons, language: null });

      const after = sim.state(id);
      assert.equal(after.status.key, true);
      assert.equal(after.key.loaded.undecodable, undefined, 'the key defaults are written');
      assert.deepEqual(after.key.saved, after.key.loaded, 'the key defaults are saved');
      if (family.light) {
        assert.ok(before.light.loaded.undecodable);
        assert.equal(after.status.light, true);
        assert.equal(after.light.loaded.undecodable, undefined, 'the light defaults are written');
        assert.deepEqual(after.light.saved, after.light.loaded, 'the light defaults are saved');
      }
      await screenshot(driver, `interface-connected-${family.tag}`);

      sim.detach(id);
      await waitForStatus(driver, 'Connection error, reason: Device not connected');
      await waitForSize(driver, 800, 600);
      assert.equal(await contentText(driver), 'Please connect the device first');
      assert.deepEqual(await headerControls(driver), { buttons: [], language: 'English' });
      if (family.tag === 'kb') await screenshot(driver, 'interface-unplugged');
      await unpluggedErrorOnly(app);
    });
  }

  it('a device with a stored configuration is read, not written', async () => {
    const { driver } = app;
    const [id] = sim.attach('3k');
    const before = sim.state(id);
    await waitForDeviceNames(driver, ['Brinvex SE v2']);
    await clickRowButton(driver, 'Brinvex SE v2', 'connect');
    await waitForStatus(driver, 'Device connected, firmware version: 0.1.1');
    assert.deepEqual(sim.state(id).key, before.key);
    assert.deepEqual(sim.state(id).light, before.light);
    sim.detach(id);
    await waitForStatus(driver, 'Connection error, reason: Device not connected');
    await unpluggedErrorOnly(app);
  });

  it('of two pads of one family, the one connected is told apart by its path', async () => {
    const { driver } = app;
    const [first, second] = sim.attach('4k,4k');
    await waitForDeviceNames(driver, ['Brinvex', 'Brinvex']);
    const secondPaths = sim.list().find((d) => d.id === second).paths;
    const row = await driver.executeScript(
      `return ${MAIN_STORE}.device_list.findIndex((e) => arguments[0].includes(String.fromCharCode(...e.path)));`,
      secondPaths,
    );
    assert.notEqual(row, -1);
    const rows = await driver.findElements(By.css('.device-list .n-list-item'));
    await clickUncovered(driver, await rows[row].findElement(By.css('.connect-button')));
    await waitForStatus(driver, 'Device connected, firmware version: 0.1.1');

    sim.detach(first);
    await waitFor(driver, `return ${MAIN_STORE}.device_list.length === 1;`);
    assert.equal(await statusText(driver), 'Device connected, firmware version: 0.1.1');
    assert.deepEqual(await headerControls(driver), { buttons: PAD_BUTTONS, language: null });

    sim.detach(second);
    await waitForStatus(driver, 'Connection error, reason: Device not connected');
    await unpluggedErrorOnly(app);
  });

  it('a firmware the program does not support leads to the firmware-update page, for the rest of the run', async () => {
    const { driver } = app;
    const [pad] = sim.attach('4k');
    await waitForDeviceNames(driver, ['Brinvex']);
    // The pad comes back with another firmware under the same paths while the list still shows the
    // old one: the page's device poll is held meanwhile, so the list cannot catch up before the click.
    await holdDevicePoll(driver);
    const paths = sim.list()[0].paths;
    sim.detach(pad);
    const [old] = sim.attach('4k@0.0.9');
    assert.deepEqual(sim.list()[0].paths, paths);
    await clickRowButton(driver, 'Brinvex', 'connect');
    await waitForStatus(driver, 'Device version 0.0.9 does not match this program, please update the firmware');
    assert.equal(
      await contentText(driver),
      'Warning\nDevice firmware version does not match, please update the firmware and try again\n' +
        'You can go to here Download the latest firmware at here Check the firmware update tutorial at',
    );
    // No release list could be fetched (the update server of this build reaches nobody): the download
    // link has no address; the tutorial lies on the maker's site that the program was built with.
    assert.deepEqual(await firmwareLinks(driver), [
      { href: null, title: null, target: '_blank' },
      { href: new URL('firmware-update', makerSite()).href, title: new URL('firmware-update', makerSite()).href, target: '_blank' },
    ]);
    assert.deepEqual(await windowSize(driver), { width: 800, height: 600 });
    assert.deepEqual(await headerControls(driver), { buttons: [], language: 'English' });
    await screenshot(driver, 'interface-firmware-update');

    // Unplugged, the pad is dropped, and the page stays.
    await releaseDevicePoll(driver);
    sim.detach(old);
    await waitForStatus(driver, 'Connection error, reason: Device not connected');
    assert.match(await contentText(driver), /^Warning\nDevice firmware version does not match/);
    await unpluggedErrorOnly(app);
  });
});
