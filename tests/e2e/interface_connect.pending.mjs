// The web interface on the demo program: connecting each family, unplugging, and a firmware the
// program does not support.
//
// Not run yet (named .pending.mjs, which node --test does not pick up): the demo program does not
// serve the device list and the device commands until the command dispatcher is in. Then check
// every case against the real window and rename the file to .test.mjs.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { demoBinary, launch, screenshot, waitFor } from './harness.mjs';
import { simulator } from './hidsim.mjs';
import {
  answerDialog,
  clickRowButton,
  contentText,
  headerControls,
  toasts,
  waitForDeviceNames,
  waitForDialog,
  waitForSize,
  waitForStatus,
  windowSize,
} from './page.mjs';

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
      const [id] = sim.attach(`${family.tag}+fresh`);
      const before = sim.state(id);
      assert.equal(before.status.key, false);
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
      assert.deepEqual(after.key.saved, after.key.loaded, 'the key defaults are saved');
      if (family.light) {
        assert.equal(after.status.light, true);
        assert.deepEqual(after.light.saved, after.light.loaded, 'the light defaults are saved');
      }
      await screenshot(driver, `interface-connected-${family.tag}`);

      sim.detach(id);
      await waitForStatus(driver, 'Connection error, reason: Device not connected', 4000);
      await waitForSize(driver, 800, 600);
      assert.equal(await contentText(driver), 'Please connect the device first');
      assert.deepEqual(await headerControls(driver), { buttons: [], language: 'English' });
      if (family.tag === 'kb') await screenshot(driver, 'interface-unplugged');
      const errors = await app.takePageErrors();
      assert.equal(errors.length, 1, errors.join('\n'));
      assert.match(errors[0], /CONSOLE ERROR the connection broke:/);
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
    await waitForStatus(driver, 'Connection error, reason: Device not connected', 4000);
    await app.takePageErrors();
  });

  it('a firmware the program does not support leads to the firmware-update page', async () => {
    const { driver } = app;
    // The silent v3 pad makes each list reload take a second, so that the row stays while the pad
    // restarts with another firmware under the same path.
    const [v3] = sim.attach('v3');
    const [pad] = sim.attach('4k');
    await waitForDeviceNames(driver, ['Brinvex', 'BrinvexV3']);
    sim.ctl('fault', v3, 'silent');
    sim.detach(pad);
    sim.attach('4k@0.0.9');
    await clickRowButton(driver, 'Brinvex', 'connect');
    await waitForStatus(driver, 'Device version 0.0.9 does not match this program, please update the firmware', 5000);
    assert.equal(
      await contentText(driver),
      'Warning\nDevice firmware version does not match, please update the firmware and try again\n' +
        'You can go to here Download the latest firmware at here Check the firmware update tutorial at',
    );
    assert.deepEqual(await windowSize(driver), { width: 800, height: 600 });
    await screenshot(driver, 'interface-firmware-update');
  });
});
