// Benchmark of the keyboard page's 100 ms polls (prints figures; not a test): the CPU time the demo
// program takes with a simulated 64-key keyboard connected,
//   - idle on the page (travel settings: nothing polls the keyboard), the baseline;
//   - showing the live values (one read of every key's values each 100 ms);
//   - following a calibration of all 64 keys (one read of the calibration flags each 100 ms; the
//     simulated calibration lasts longer than the measurement),
// each over the same period, as percent of one core: the program's own process (the core, which
// talks to the keyboard) and, apart, its web engine's processes (the page). Idle and live values are
// measured in turns, BENCH_ROUNDS times; the median is printed. Apart from those, it counts the key
// cells an update of the live values changes (the simulated sensors' noise changes nearly every key's
// raw value each time).
// Run from tests/e2e after building build/test: xvfb-run -a node bench/keyboard_polls.mjs
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { demoBinary, launchOwned, waitFor } from '../harness.mjs';
import { simulator } from '../hidsim.mjs';
import { chooseMode } from '../keyboard_page.mjs';
import { clickButton, clickRowButton, waitForDeviceNames, waitForStatus } from '../page.mjs';

const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 3);
const PERIOD_MS = Number(process.env.BENCH_PERIOD_MS ?? 10000);
const TICKS_PER_SECOND = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** User and system CPU time of a process in clock ticks, 0 once it has gone. */
function cpuTicks(pid) {
  try {
    const text = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
    return Number(fields[11]) + Number(fields[12]); // utime, stime (fields 14 and 15)
  } catch {
    return 0;
  }
}

/** CPU ticks of each thread of a process, by thread id: { name, ticks }. */
function threadTicks(pid) {
  const out = new Map();
  for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
    const name = fs.readFileSync(`/proc/${pid}/task/${tid}/comm`, 'utf8').trim();
    out.set(tid, { name, ticks: cpuTicks(`${pid}/task/${tid}`) });
  }
  return out;
}

/** The processes started by `pid`, and theirs: the web engine's processes. */
function descendants(pid) {
  const children = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const text = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(text.slice(text.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(name));
    } catch {
      // gone meanwhile
    }
  }
  const out = [];
  const walk = (p) => {
    for (const c of children.get(p) ?? []) {
      out.push(c);
      walk(c);
    }
  };
  walk(pid);
  return out;
}

/** Percent of one core taken over PERIOD_MS by the program and by its web engine's processes. */
async function measure(pid) {
  const web = descendants(pid);
  const sum = (pids) => pids.reduce((total, p) => total + cpuTicks(p), 0);
  const core0 = cpuTicks(pid);
  const web0 = sum(web);
  const threads0 = threadTicks(pid);
  const t0 = performance.now();
  await sleep(PERIOD_MS);
  const seconds = (performance.now() - t0) / 1000;
  const percent = (ticks) => (100 * ticks) / TICKS_PER_SECOND / seconds;
  // The program's threads by name, summed (the pools' threads share a name).
  const threads = new Map();
  for (const [tid, { name, ticks }] of threadTicks(pid)) {
    threads.set(name, (threads.get(name) ?? 0) + percent(ticks - (threads0.get(tid)?.ticks ?? 0)));
  }
  return { core: percent(cpuTicks(pid) - core0), web: percent(sum(web) - web0), threads };
}

/**
 * How many key cells each update of the live values changes (median over 3 s, apart from the CPU
 * figures): the engine's part of the cost grows with it. One update's DOM changes reach the observer
 * together.
 */
async function changedCellsPerUpdate(driver) {
  const counts = await driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const counts = [];
    const observer = new MutationObserver((records) => {
      const cells = new Set();
      for (const r of records) {
        const element = r.target.nodeType === Node.ELEMENT_NODE ? r.target : r.target.parentElement;
        const cell = element?.closest('[data-key]');
        if (cell) cells.add(cell.dataset.key);
      }
      counts.push(cells.size);
    });
    observer.observe(document.querySelector('.keyboard-keys'), { subtree: true, childList: true, characterData: true, attributes: true });
    setTimeout(() => { observer.disconnect(); done(counts); }, 3000);`);
  return { median: counts.length ? median(counts) : 0, updates: counts.length };
}

const sim = simulator();
const app = await launchOwned({ binary: demoBinary, env: sim.env('kb+cal=600000') });
const pid = app.child.pid;
const idle = [];
const live = [];
let calibrating;
let changed;
try {
  const { driver } = app;
  await waitForDeviceNames(driver, ['Tamsel'], 15000);
  await clickRowButton(driver, 'Tamsel', 'connect');
  await waitForStatus(driver, 'Device connected, firmware version: 0.1.3', 10000);
  await sleep(1000); // let the window settle after its resize
  for (let round = 0; round < ROUNDS; ++round) {
    await chooseMode(driver, 'Key setting');
    idle.push(await measure(pid));
    await chooseMode(driver, 'Device debug');
    await waitFor(driver, `return document.querySelector('.keyboard-keys .debug-raw') !== null;`);
    live.push(await measure(pid));
  }
  changed = await changedCellsPerUpdate(driver);
  await chooseMode(driver, 'Key calibration');
  await clickButton(driver, 'Select all');
  await clickButton(driver, 'Calibrate selected keys');
  await waitFor(driver, `return document.querySelectorAll('.key-calibrate.calibrating').length === 64;`);
  calibrating = await measure(pid);
} finally {
  await app.close();
}

const figure = (xs, part) => median(xs.map((x) => x[part]));
const line = (what, core, web, baseCore, baseWeb) =>
  console.log(
    `  ${what}: core ${core.toFixed(2)} %, web ${web.toFixed(2)} %` +
      (baseCore === undefined ? '' : `  (over idle: core +${(core - baseCore).toFixed(2)}, web +${(web - baseWeb).toFixed(2)})`),
  );
console.log(
  `CPU of the demo program with the keyboard connected, percent of one core over ${PERIOD_MS / 1000} s ` +
    `(median of ${ROUNDS} rounds; core = the program's process, web = its web engine's processes)`,
);
const [idleCore, idleWeb] = [figure(idle, 'core'), figure(idle, 'web')];
line('idle on the travel settings (baseline)', idleCore, idleWeb);
line('live values, read every 100 ms', figure(live, 'core'), figure(live, 'web'), idleCore, idleWeb);
console.log(`  cells changed per update of the live values: median ${changed.median} of 64 (${changed.updates} updates in 3 s)`);
line('calibration of 64 keys followed every 100 ms (one run)', calibrating.core, calibrating.web, idleCore, idleWeb);
const busiest = [...live[live.length - 1].threads].sort((a, b) => b[1] - a[1]).slice(0, 4);
console.log(`  the program's busiest threads while the live values show (last round): ${busiest.map(([n, p]) => `${n} ${p.toFixed(2)} %`).join(', ')}`);
