// Every page of the interface once, on the demo program with simulated devices of every family: the
// empty state, the device list, each family's page (the 4-key pad's lighting tab, the keyboard's in
// each of its modes, with every section of its key palette), the developer views, the upload page and
// the firmware-update page; and each question the interface asks, and the widest status of each
// language in the header of the pads' window. Each page is shown with no page error and saved as
// build/e2e-screenshots/walk/NN-name.png, so a page that breaks anywhere shows. At each stop the page
// is shown in each of the five languages in turn, and every text must fit (text_fit.mjs); a language
// in which one does not is saved as walk/NN-name-<code>.png (every language with
// TEXT_FIT_SCREENSHOTS=all).
//
// Run it alone after a build:
//   cd tests/e2e && xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" node --test walk.test.mjs
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { By, until } from 'selenium-webdriver';
import { demoBinary, launch, screenshotDir, settledScreenshot, WAIT_MS, waitFor } from './harness.mjs';
import { simulator } from './hidsim.mjs';
import {
  answerDialog,
  clickButton,
  clickRowButton,
  clickUncovered,
  contentText,
  headerControls,
  waitForDialog,
  waitForNoModal,
  waitForStatus,
} from './page.mjs';
import { waitForDeveloperPage } from './developer_page.mjs';
import { clickKey, dismissPopconfirm, openPaletteSection, scrollPaletteOn } from './keyboard_page.mjs';
import { clickCap, typeNumber } from './pads_page.mjs';
import { checkEachLanguage, describeProblems } from './text_fit.mjs';

const FAMILIES = [
  { tag: '4k', name: 'Brinvex', version: '0.1.1' },
  { tag: '3k', name: 'Brinvex SE v2', version: '0.1.1' },
  { tag: '21se', name: 'Brinvex SE v2.1', version: '0.1.2' },
  { tag: 'kb', name: 'Tamsel', version: '0.1.3' },
];
const KEYBOARD_MODES = ['Key setting', 'Key bind', 'Key calibration', 'Device debug', 'More settings'];
const PALETTE_SECTIONS = ['Basic Characters', 'Extended Characters', 'Custom Functions', 'Media Controls', 'Mouse Keys'];
// More views than the longest section takes in this window: a palette that keeps scrolling fails here.
const MAX_PALETTE_VIEWS = 12;

const walkDir = path.join(screenshotDir, 'walk');
let shot = 0;
/** Saves the page as walk/NN-name.png, numbered in the order of the walk; answers NN-name. */
async function walkScreenshot(driver, name) {
  shot += 1;
  const numbered = `${String(shot).padStart(2, '0')}-${name}`;
  await settledScreenshot(driver, path.join('walk', numbered));
  return numbered;
}

// The status lines of the walk's stops, as message keys: checked in each language, the status line is
// set as the page would have in that language (a user picks the language before connecting).
const NOT_CONNECTED = { key: 'device_disconnected' };
const connectedStatus = (version) => ({ key: 'connected_device', params: { version } });
const UNPLUGGED = { key: 'connection_broke', params: { e: { key: 'device_disconnected' } } };
// Every status the header shows, with the catalogue's error texts in place of a reason: a stop given
// them all shows the widest of each language.
const ERROR_TEXTS = [
  'device_not_found',
  'device_disconnected',
  'no_firmware_data',
  'invalid_packet',
  'config_cbor_parse_failed',
  'read_packet_failed',
  'unexcepted_response',
  'config_data_check_failed',
];
const EVERY_STATUS = [
  ...[
    'device_disconnected',
    'connecting',
    'unknown_device',
    'reset_success',
    'syncing_config',
    'sync_success',
    'applied_config',
    'iap_connected',
    'device_not_support',
    'unsupported_platform',
  ].map((key) => ({ key })),
  ...['connected_device', 'bad_firmware_version'].map((key) => ({ key, params: { version: '0.1.1' } })),
  ...['connection_broke', 'sync_error'].flatMap((key) => ERROR_TEXTS.map((e) => ({ key, params: { e: { key: e } } }))),
];
// The questions, by the message keys of their title, text and buttons.
const question = (content, yes = 'yes', no = 'no') => ({ title: 'warning', content, yes, no });
const ERASE_QUESTION = question('device_update_warn');
const CALIBRATION_QUESTION = question('device_cali_warn');
const DEVELOPER_QUESTION = question('developer_warning', 'confirm', 'unconfirm');

/** The texts that do not fit so far; each test ends by asserting that there are none. */
const misfits = [];
/**
 * A stop of the walk: its screenshot, then the text check in each language, with the status line
 * `status` and the open question `dialog` (text_fit.mjs).
 */
async function stop(driver, name, status, dialog) {
  misfits.push(...(await checkEachLanguage(driver, await walkScreenshot(driver, name), { status, dialog })));
}
function assertTextsFit() {
  const found = misfits.splice(0);
  assert.equal(found.length, 0, `Texts that do not fit:\n${describeProblems(found)}`);
}

/** Waits until the device list shows these names, in any order (re-attached devices move). */
function waitForListed(driver, names) {
  return waitFor(
    driver,
    `const names = [...document.querySelectorAll('.device-list .n-thing-header__title')].map((e) => e.innerText.trim());
     return JSON.stringify(names.sort()) === JSON.stringify(arguments[0]);`,
    10000,
    [...names].sort(),
  );
}
const EVERY_NAME = ['Brinvex', 'Brinvex SE v2', 'Brinvex SE v2.1', 'Tamsel', 'BrinvexV3'];

/**
 * Takes the listed device `name` into developer mode; with `stopName`, the question is a stop, with
 * the status line `status`.
 */
async function enterDeveloperMode(driver, name, stopName, status) {
  await clickRowButton(driver, name, 'developer');
  await waitForDialog(driver);
  if (stopName) await stop(driver, stopName, status, DEVELOPER_QUESTION);
  await answerDialog(driver, 'Confirm');
}

describe('a walk through every page', () => {
  const sim = simulator();
  let app;
  let driver;
  const ids = {};
  before(async () => {
    fs.rmSync(walkDir, { recursive: true, force: true });
    fs.mkdirSync(walkDir, { recursive: true });
    app = await launch({ binary: demoBinary, env: sim.env('') });
    driver = app.driver;
    await waitForStatus(driver, 'Device not connected', 20000);
  });
  after(async () => {
    await app?.close();
  });

  it('the empty state, then the device list with every family', async () => {
    assert.equal(await contentText(driver), 'Please connect the device first');
    await stop(driver, 'no-device', NOT_CONNECTED);
    for (const f of FAMILIES) [ids[f.tag]] = sim.attach(f.tag);
    sim.attach('v3');
    await waitForListed(driver, EVERY_NAME);
    await stop(driver, 'device-list', NOT_CONNECTED);

    // A 4-key pad with a firmware the program does not support: the list offers to erase it.
    const [old] = sim.attach('4k@0.0.9');
    await waitForListed(driver, [...EVERY_NAME, 'Brinvex']);
    await clickRowButton(driver, 'Brinvex', 'Firmware Update');
    await waitForDialog(driver);
    await stop(driver, 'device-list-erase-question', { key: 'connecting' }, ERASE_QUESTION);
    await answerDialog(driver, 'No');
    await waitForStatus(driver, 'Device not connected');
    sim.detach(old);
    await waitForListed(driver, EVERY_NAME);
    assertTextsFit();
  });

  for (const f of FAMILIES) {
    it(`the page of ${f.name}`, async () => {
      // The 4-key pad comes uncalibrated, and asks.
      if (f.tag === '4k') sim.ctl('set-status', ids[f.tag], 'hall=0');
      await clickRowButton(driver, f.name, 'connect');
      await waitForStatus(driver, `Device connected, firmware version: ${f.version}`, 10000);
      await waitFor(driver, `return !document.querySelector('.device-list') && document.querySelector('#main').children.length > 0;`);
      let status = connectedStatus(f.version);
      if (f.tag === '4k') {
        await waitForDialog(driver);
        await stop(driver, 'page-4k-calibration-question', status, CALIBRATION_QUESTION);
        await answerDialog(driver, 'No');
      }
      if (f.tag === 'kb') {
        for (const [i, mode] of KEYBOARD_MODES.entries()) {
          await clickUncovered(driver, await driver.findElement(By.xpath(`//*[contains(@class,'mode-menu')]//*[normalize-space()='${mode}']`)));
          await waitFor(driver, `return document.querySelector('.mode-menu .n-menu-item-content--selected')?.innerText.trim() === arguments[0];`, WAIT_MS, mode);
          const name = `keyboard-${i}-${mode.toLowerCase().replace(/ /g, '-')}`;
          await stop(driver, name, status);
          if (i === 1) {
            // A click on a key asks whether to clear it; every section of the palette, seen whole.
            await clickKey(driver, 0);
            await waitFor(driver, `return !!document.querySelector('.n-popconfirm');`);
            await stop(driver, `${name}-clear-question`, status);
            await dismissPopconfirm(driver);
            // The first section, open at the top, was seen above.
            for (const [s, section] of PALETTE_SECTIONS.entries()) {
              await openPaletteSection(driver, section);
              const sectionName = `${name}-${section.toLowerCase().replace(/ /g, '-')}`;
              if (s > 0) await stop(driver, sectionName, status);
              for (let part = 2; await scrollPaletteOn(driver); part += 1) {
                assert.ok(part <= MAX_PALETTE_VIEWS, `the palette's section ${section} still scrolls on after ${MAX_PALETTE_VIEWS} views`);
                await stop(driver, `${sectionName}-${part}`, status);
              }
            }
          }
          if (i === 0) {
            // The travel panel's fields show for a selected key.
            await clickKey(driver, 0);
            await waitFor(driver, `return !!document.querySelector('.config-keys .travel-form');`);
            await stop(driver, `${name}-key-selected`, status);
            await clickKey(driver, 0);
          }
        }
        await clickUncovered(driver, await driver.findElement(By.css('.load-preset')));
        await driver.wait(until.elementLocated(By.css('.n-modal')), WAIT_MS);
        await stop(driver, 'keyboard-presets', status);
        await driver.actions().sendKeys('\uE00C').perform(); // Escape
        await waitForNoModal(driver);
      } else {
        await stop(driver, `page-${f.tag}`, status);
        if (f.tag === '4k') {
          // A sync below a limit asks to check and save: the narrowest header, with the widest status.
          await clickCap(driver, 1);
          await typeNumber(driver, 'travel-dead_zone', 4);
          await clickButton(driver, 'Sync Config');
          await waitForStatus(driver, 'Configuration applied. Please verify and save.');
          await stop(driver, 'page-4k-widest-status', EVERY_STATUS);
          await clickButton(driver, 'Save Configuration');
          await waitForStatus(driver, 'Configuration synchronized successfully');
          status = { key: 'sync_success' };
          await clickUncovered(driver, await driver.findElement(By.css('.switch-tab')));
          await waitFor(driver, `return !!document.querySelector('.color-setting .mode-menu');`);
          await stop(driver, 'page-4k-lighting', status);
        }
        if (f.tag === '21se') {
          // A Hall key shows the travel panel; the plain keys are the narrow caps.
          await clickCap(driver, 0);
          await stop(driver, 'page-21se-hall-key', status);
          await clickCap(driver, 4);
          await stop(driver, 'page-21se-plain-key', status);
        }
      }
      await app.assertNoPageErrors();

      // Normal mode has no way back but unplugging: the connection error is expected.
      sim.detach(ids[f.tag]);
      await waitForStatus(driver, 'Connection error, reason: Device not connected');
      const errors = await app.takePageErrors();
      assert.equal(errors.length, 1, errors.join('\n'));
      assert.match(errors[0], /the connection broke:/);
      [ids[f.tag]] = sim.attach(f.tag);
      await waitFor(driver, `return document.querySelectorAll('.device-list .n-list-item').length === 5;`);
      assertTextsFit();
    });
  }

  it('the developer views: text, live values and the keyboard\'s text', async () => {
    // Each family's page ended when its device was unplugged.
    await enterDeveloperMode(driver, 'Brinvex SE v2', 'developer-question', UNPLUGGED);
    await waitForDeveloperPage(driver, 'return page.editor;');
    await stop(driver, 'developer-text', connectedStatus('0.1.1'));
    await clickButton(driver, 'Debug');
    await waitForDeveloperPage(driver, 'return page.table?.rows.length === 3;');
    await stop(driver, 'developer-live-values', connectedStatus('0.1.1'));
    // The first "Exit" is the live values' toggle, the second leaves developer mode.
    await clickButton(driver, 'Exit');
    await waitForDeveloperPage(driver, 'return page.editor;');
    await clickButton(driver, 'Exit');
    await waitForStatus(driver, 'Device not connected');

    await enterDeveloperMode(driver, 'Tamsel');
    await waitForDeveloperPage(driver, 'return page.editor;');
    assert.deepEqual(await headerControls(driver), { buttons: ['Erase Firmware', 'Sync Config', 'Exit'], language: null });
    await stop(driver, 'developer-keyboard-text', connectedStatus('0.1.3'));
    await clickButton(driver, 'Exit');
    await waitForStatus(driver, 'Device not connected');
    assertTextsFit();
  });

  it('developer mode with nothing connected, and the upload page', async () => {
    await waitForListed(driver, EVERY_NAME);
    await clickRowButton(driver, 'BrinvexV3', 'Developer Mode');
    await waitForDialog(driver);
    await answerDialog(driver, 'Confirm');
    await waitForStatus(driver, 'Unsupported device');
    await waitForDeveloperPage(driver, 'return !page.editor && !page.table && !page.upload;');
    assert.deepEqual(await headerControls(driver), { buttons: ['Firmware Update', 'Exit'], language: null });
    await stop(driver, 'developer-nothing-connected', { key: 'unknown_device' });
    await clickButton(driver, 'Exit');
    await waitForStatus(driver, 'Device not connected');

    const [loader] = sim.attach('iap');
    await waitFor(driver, `return document.querySelectorAll('.device-list .n-list-item').length === 6;`);
    await driver.executeScript(
      `[...document.querySelectorAll('.device-list .n-list-item')].find((r) => r.innerText.includes('IAP')).scrollIntoView({ block: 'nearest' });`,
    );
    await stop(driver, 'device-list-boot-loader', NOT_CONNECTED);
    await clickRowButton(driver, 'Brinvex', 'Continue upgrade');
    await waitForStatus(driver, 'Firmware Update Mode');
    await waitForDeveloperPage(driver, 'return page.upload?.dropShown;');
    await stop(driver, 'upload', { key: 'iap_connected' });
    // "Exit" leaves the upload mode, then developer mode.
    await clickButton(driver, 'Exit');
    await waitForDeveloperPage(driver, 'return !page.upload;');
    await clickButton(driver, 'Exit');
    await waitFor(driver, `return !document.querySelector('.developer-page');`);
    sim.detach(loader);
    await waitFor(driver, `return document.querySelectorAll('.device-list .n-list-item').length === 5;`);
    assertTextsFit();
  });

  it('the firmware-update page, which stays for the rest of the run', async () => {
    // The silent v3 pad makes each list reload take a second, so that the pad's row stays while it
    // comes back with a firmware the program does not support under the same path.
    for (const f of FAMILIES) if (f.tag !== '4k') sim.detach(ids[f.tag]);
    await waitForListed(driver, ['Brinvex', 'BrinvexV3']);
    sim.ctl('fault', 'v3-1', 'silent');
    sim.detach(ids['4k']);
    sim.attach('4k@0.0.9');
    await clickRowButton(driver, 'Brinvex', 'connect');
    await waitForStatus(driver, 'Device version 0.0.9 does not match this program, please update the firmware');
    await waitFor(driver, `return document.querySelector('#main .n-result');`);
    await stop(driver, 'firmware-update', { key: 'bad_firmware_version', params: { version: '0.0.9' } });
    assertTextsFit();
  });
});
