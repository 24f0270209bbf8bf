// The header's status, fitted to its room: the busy spinner beside it takes room too.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { demoBinary, launch, nextFrames } from './harness.mjs';
import { simulator } from './hidsim.mjs';
import { waitForStatus } from './page.mjs';

const store = `document.querySelector('#app').__vue_app__.config.globalProperties.$pinia._s.get('main')`;

/** What of the status (its box, the spinner and the text) lies outside the status's room. */
function overflow(driver) {
  return driver.executeScript(`
    const area = document.querySelector('.status-area');
    const box = document.querySelector('.msgbox');
    const room = area.getBoundingClientRect();
    const out = [box, ...box.querySelectorAll('*')]
      .filter((e) => {
        const r = e.getBoundingClientRect();
        if (r.width === 0 && r.height === 0) return false; // nothing drawn (the spinner's animations)
        return r.left < room.left - 0.5 || r.right > room.right + 0.5 || r.top < room.top - 0.5 || r.bottom > room.bottom + 0.5;
      })
      .map((e) => e.getAttribute('class') || e.tagName);
    if (box.scrollWidth > box.clientWidth || box.scrollHeight > box.clientHeight) out.push('the text runs out of its box');
    return { out, spinner: !!box.querySelector('.msgbox-spin'), size: area.style.fontSize };`);
}

describe('the header status', () => {
  const sim = simulator();
  let app;
  before(async () => {
    app = await launch({ binary: demoBinary, env: sim.env('') });
  });
  after(async () => {
    await app?.close();
  });

  it('is fitted again when the busy spinner comes and goes', async () => {
    const { driver } = app;
    await waitForStatus(driver, 'Device not connected'); // the start's own status, which would replace ours
    // Long enough to need smaller type in the room beside the header's buttons, short enough to fit
    // above the smallest.
    const long = 'Synchronising the configuration of every key with the keyboard, then reading it back. '.repeat(2);
    await driver.executeScript(`${store}.loading = false; ${store}.status_str = arguments[0];`, long);
    await nextFrames(driver);
    const alone = await overflow(driver);
    assert.deepEqual(alone.out, [], 'the text alone fits');
    assert.ok(parseFloat(alone.size) > 9 && parseFloat(alone.size) < 14, `in smaller type (${alone.size})`);

    await driver.executeScript(`${store}.loading = true;`);
    await nextFrames(driver);
    const busy = await overflow(driver);
    assert.equal(busy.spinner, true);
    assert.deepEqual(busy.out, [], 'the text and the spinner fit');
    assert.ok(parseFloat(busy.size) < parseFloat(alone.size), `smaller type beside the spinner (${busy.size} < ${alone.size})`);

    await driver.executeScript(`${store}.loading = false;`);
    await nextFrames(driver);
    assert.deepEqual(await overflow(driver), alone, 'without the spinner, the size it had');
  });
});
