// Probe of the keyboard's colour steps (prints figures; not a test): in one run of the demo program
// with a simulated 64-key keyboard, ROUNDS times, the steps of the keyboard page's colour test: open
// the colour panel, type a colour into its hex field, Enter, close the panel, sync, and read the
// colour the keyboard stores. The colours alternate, so that a round whose colour was lost stores the
// colour of the round before and counts as not stored. Prints "N of ROUNDS stored" and, for each round
// that was not, what it stored or where it failed. On a loaded machine, pin it to the cores CI has:
//   cd tests/e2e && taskset -c 6,7 xvfb-run -a node bench/colour_repeats.mjs
// (BENCH_ROUNDS, and BRINVEX_DEMO_BIN for another build's program).
import { demoBinary, launch, WAIT_MS, waitFor } from '../harness.mjs';
import { simulator } from '../hidsim.mjs';
import { chooseMode, movePointerAway } from '../keyboard_page.mjs';
import { clickButton, clickRowButton, clickUncovered, typeOver, waitForDeviceNames, waitForSize, waitForStatus } from '../page.mjs';

const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 40);
const COLOURS = ['#0AFF00', '#1E90FF'];
const SYNCED = 'Configuration synchronized successfully';

const sim = simulator();
const app = await launch({ binary: demoBinary, env: sim.env('kb') });
const { driver } = app;
try {
  const [kb] = sim.list().map((d) => d.id);
  await waitForDeviceNames(driver, ['Tamsel']);
  await clickRowButton(driver, 'Tamsel', 'connect');
  await waitForStatus(driver, 'Device connected, firmware version: 0.1.3');
  await waitForSize(driver, 1200, 750);
  await chooseMode(driver, 'More settings');
  // A sync shows its own status, then the synced one again: counts the syncs that ended.
  await driver.executeScript(`
    window.syncsEnded = 0;
    let busy = false;
    new MutationObserver(() => {
      const text = document.querySelector('.msgbox')?.innerText.trim();
      if (text !== arguments[0]) busy = true;
      else if (busy) { busy = false; window.syncsEnded += 1; }
    }).observe(document.body, { subtree: true, childList: true, characterData: true });`, SYNCED);

  let stored = 0;
  const failures = [];
  const started = performance.now();
  for (let round = 1; round <= ROUNDS; round++) {
    const colour = COLOURS[round % COLOURS.length];
    try {
      await clickUncovered(driver, await driver.findElement({ css: '.light-colour' }));
      const hex = await driver.wait(async () => (await driver.findElements({ css: '.n-color-picker-input input' }))[0], WAIT_MS);
      await typeOver(driver, hex, colour, { enter: true });
    } catch (e) {
      failures.push(`round ${round}: ${e.message}`);
    }
    await movePointerAway(driver);
    await clickUncovered(driver, await driver.findElement({ css: '.config-kb' }));
    await waitFor(driver, `return !document.querySelector('.n-color-picker-panel');`);
    await clickButton(driver, 'Sync Config');
    await waitFor(driver, `return window.syncsEnded === arguments[0];`, WAIT_MS, round);
    const { loaded, saved } = sim.state(kb).key;
    const rgb = saved.c & 0xffffff;
    if (rgb === parseInt(colour.slice(1), 16) && JSON.stringify(saved) === JSON.stringify(loaded)) stored += 1;
    else failures.push(`round ${round}: typed ${colour}, the keyboard stores #${rgb.toString(16).toUpperCase().padStart(6, '0')}`);
  }
  console.log(`${stored} of ${ROUNDS} stored (${((performance.now() - started) / ROUNDS / 1000).toFixed(2)} s a round)`);
  for (const f of failures) console.log(f);
} finally {
  await app.close();
}
