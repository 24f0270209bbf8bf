// The page helpers on small pages of their own, in the real window: a click waits until its target
// stands still and is not covered, typing checks where the keys went, and the palette's scroll ends.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { invoke, launch, waitFor } from './harness.mjs';
import { scrollPaletteOn } from './keyboard_page.mjs';
import { clickUncovered, typeOver } from './page.mjs';

// Puts `html` in place of the page's body, and records every click by its target's id.
async function showFixture(driver, html) {
  await driver.executeScript(
    `document.body.innerHTML = arguments[0];
     document.body.style.margin = '0';
     window.clicks = [];
     document.onclick = (e) => window.clicks.push(e.target.id || e.target.tagName);`,
    html,
  );
}
const clicks = (driver) => driver.executeScript('return window.clicks;');

// A colour panel that opens like the pickers' do, only slower and from farther away: it moves in from
// above with a transition, and while it moves every frame keeps the page busy, as a loaded machine
// does. Its field lies below a slider it passes over; Enter in the field is recorded.
const OPENING_PANEL = `
  <style>
    #panel { position: absolute; left: 200px; top: 200px; width: 240px; transform-origin: 0 0;
             transition: transform 0.8s linear, opacity 0.8s linear; }
    #panel.closed { transform: translateY(-300px) scale(0.9); opacity: 0; }
    #slider { height: 24px; background: red; }
    #hex { display: block; width: 200px; height: 20px; margin-top: 4px; }
  </style>
  <button id="open" style="position: absolute; left: 10px; top: 10px">open</button>
  <div id="panel" class="closed" hidden><div id="slider"></div><input id="hex" value="#FFFFFF"></div>`;
const openPanel = `
  const panel = document.getElementById('panel');
  document.getElementById('hex').addEventListener('keydown', (e) => { if (e.key === 'Enter') window.entered = e.target.value; });
  document.getElementById('open').addEventListener('click', () => {
    panel.hidden = false;
    panel.getBoundingClientRect();
    panel.classList.remove('closed');
    let moving = true;
    panel.addEventListener('transitionend', () => { moving = false; }, { once: true });
    const busy = () => {
      const end = performance.now() + 50;
      while (performance.now() < end);
      if (moving) requestAnimationFrame(busy);
    };
    requestAnimationFrame(busy);
  });`;

describe('the page helpers', () => {
  let app;
  let driver;
  before(async () => {
    // A page of the app's origin without the interface: the helpers' fixtures take its body.
    app = await launch({ args: ['--page', 'no-such-page.html'] });
    driver = app.driver;
    await invoke(driver, 'platform:window.show');
    await waitFor(driver, `return document.visibilityState === 'visible';`);
  });
  after(async () => {
    await app?.close();
  });

  it('click a field of a panel still opening, and type into it, only once it stands still', async () => {
    await showFixture(driver, OPENING_PANEL);
    await driver.executeScript(openPanel);
    await clickUncovered(driver, await driver.findElement({ id: 'open' }));
    await typeOver(driver, await driver.findElement({ id: 'hex' }), '#0AFF00', { enter: true });
    assert.deepEqual(await clicks(driver), ['open', 'hex']);
    await waitFor(driver, `return window.entered !== undefined;`);
    assert.equal(await driver.executeScript('return window.entered;'), '#0AFF00');
  });

  it('click a button of a dialog only once its transition has run, not while it waits in its first state', async () => {
    // As the kit's dialogs open: the first state (small, grown from a far point) holds with the box
    // unmoved, then the dialog grows to its place while every frame keeps the page busy. Here the
    // growth starts at a timer, or at once when the pointer moves: a click aimed during the first
    // state arrives while the dialog grows.
    await showFixture(
      driver,
      `<style>
         #dialog { position: absolute; left: 300px; top: 200px; width: 200px; height: 120px; background: #eee; }
         .pop-enter-active { transition: transform 0.6s linear; }
         .pop-enter-from { transform: scale(0.3); transform-origin: 0 0; }
         #no { position: absolute; right: 10px; bottom: 10px; width: 60px; height: 30px; }
       </style>`,
    );
    await driver.executeScript(`
      const dialog = document.createElement('div');
      dialog.id = 'dialog';
      dialog.className = 'pop-enter-from pop-enter-active';
      dialog.innerHTML = '<button id="no">No</button>';
      document.body.append(dialog);
      let moving = false;
      const grow = () => {
        if (moving || !dialog.classList.contains('pop-enter-from')) return;
        moving = true;
        dialog.classList.replace('pop-enter-from', 'pop-enter-to');
        dialog.addEventListener('transitionend', () => { moving = false; dialog.className = ''; }, { once: true });
        const busy = () => {
          const end = performance.now() + 50;
          while (performance.now() < end);
          if (moving) requestAnimationFrame(busy);
        };
        requestAnimationFrame(busy);
      };
      setTimeout(grow, 1000);
      document.addEventListener('pointermove', grow);`);
    await clickUncovered(driver, await driver.findElement({ id: 'no' }));
    assert.deepEqual(await clicks(driver), ['no']);
  });

  it('click what a notice covers once the notice has gone, at the point checked', async () => {
    await showFixture(
      driver,
      `<button id="target" style="position: absolute; left: 100px; top: 100px; width: 120px; height: 40px">target</button>
       <div id="notice" style="position: absolute; left: 130px; top: 90px; width: 60px; height: 60px; background: grey"></div>`,
    );
    await driver.executeScript(`setTimeout(() => document.getElementById('notice').remove(), 500);`);
    await clickUncovered(driver, await driver.findElement({ id: 'target' }));
    assert.deepEqual(await clicks(driver), ['target']);
  });

  it('refuse to click what never stops moving, stays covered or is not shown, saying which', async () => {
    const cases = [
      {
        name: 'moving',
        html: `<style>@keyframes wander { from { left: 0; } to { left: 600px; } }</style>
               <button id="target" style="position: absolute; top: 100px; animation: wander 1s linear infinite alternate">target</button>`,
        error: /^the element does not stand still: its box \(left, top, width, height\) went \[/,
      },
      {
        name: 'covered',
        html: `<button id="target" style="position: absolute; left: 100px; top: 100px; width: 120px; height: 40px">target</button>
               <div class="n-message" style="position: absolute; left: 0; top: 0; width: 400px; height: 400px"></div>`,
        error: /^the element's middle \(160, 120\) lies under DIV\.n-message$/,
      },
      {
        name: 'hidden',
        html: `<button id="target" style="display: none">target</button>`,
        error: /^the element is not shown: its box \(left, top, width, height\) is \[0, 0, 0, 0\]$/,
      },
    ];
    for (const { name, html, error } of cases) {
      await showFixture(driver, html);
      await assert.rejects(clickUncovered(driver, await driver.findElement({ id: 'target' }), 1000), { message: error }, name);
      assert.deepEqual(await clicks(driver), [], name);
    }
  });

  it('type nothing further, Enter included, into a field that lost the keys, saying why', async () => {
    const cases = [
      {
        name: 'the click does not give the field the focus',
        field: `<input id="field" value="#FFFFFF" onmousedown="event.preventDefault()">`,
        error: /^focus is on BODY, not on the field$/,
      },
      {
        name: 'the field takes fewer characters than typed',
        field: `<input id="field" value="#FFFFFF" maxlength="4">`,
        error: /^the field shows "#0AF", not the typed "#0AFF00"$/,
      },
    ];
    for (const { name, field, error } of cases) {
      await showFixture(driver, field);
      await driver.executeScript(
        `window.entered = false;
         document.getElementById('field').addEventListener('keydown', (e) => { if (e.key === 'Enter') window.entered = true; });
         document.activeElement?.blur();`,
      );
      const input = await driver.findElement({ id: 'field' });
      await assert.rejects(typeOver(driver, input, '#0AFF00', { enter: true, timeoutMs: 1000 }), { message: error }, name);
      assert.equal(await driver.executeScript('return window.entered;'), false, name);
    }
  });

  // A palette of 10 lines of keys 100 px apart (the page's keys are 55 px) in an area 230 px high,
  // below a 40 px section title; `clip` holds the section at 300 px, as a section folding away does,
  // so that the area cannot scroll to the section's last line.
  const palette = (clip) => `
    <div class="modify-keys">
      <div class="n-scrollbar-container" style="height: 230px; width: 520px; overflow: auto">
        <div class="n-collapse-item--active">
          <div style="height: 40px">section</div>
          <div style="${clip ? 'height: 300px; overflow: hidden' : ''}">
            <div class="palette-entries" style="display: flex; flex-wrap: wrap; width: 500px">
              ${'<div style="width: 96px; height: 96px; margin: 2px; flex: none"></div>'.repeat(50)}
            </div>
          </div>
        </div>
      </div>
    </div>`;
  // The lines of keys wholly in view, by their top in the area's content.
  const linesInView = `
    const area = document.querySelector('.n-scrollbar-container').getBoundingClientRect();
    const scroll = document.querySelector('.n-scrollbar-container').scrollTop;
    return [...document.querySelectorAll('.palette-entries > div')].map((k) => k.getBoundingClientRect())
      .filter((r) => r.top >= area.top && r.bottom <= area.bottom).map((r) => r.top - area.top + scroll);`;

  it('scroll the palette so that each line of keys is seen whole, and stop where it scrolls no further', async () => {
    for (const clip of [false, true]) {
      await showFixture(driver, palette(clip));
      const seen = new Set(await driver.executeScript(linesInView));
      let steps = 0;
      while (await scrollPaletteOn(driver)) {
        for (const top of await driver.executeScript(linesInView)) seen.add(top);
        steps += 1;
        assert.ok(steps <= 20, `the palette scrolls on without end (clipped: ${clip})`);
      }
      const end = await driver.executeScript(
        `const area = document.querySelector('.n-scrollbar-container'); return area.scrollHeight - area.clientHeight - area.scrollTop;`,
      );
      assert.ok(end < 1, `the palette stopped ${end} px before its end (clipped: ${clip})`);
      if (!clip) assert.deepEqual([...seen].sort((a, b) => a - b), Array.from({ length: 10 }, (_, i) => 42 + 100 * i));
    }
  });
});
