// Benchmark of the desktop shell on its real window (prints figures; not a test):
//   - time from the start of the program's process to the page's first command
//   - resident memory of the program and its web engine processes with the page loaded
//   - IPC round trips per second through the real bridge (page -> core -> page)
// Run from tests/e2e after building build/test: xvfb-run -a node bench/shell.mjs
import { invoke, launch, waitFor } from '../harness.mjs';

const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 3);
const CALLS = Number(process.env.BENCH_CALLS ?? 3000);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const firstCall = [];
const rss = [];
const pss = [];
const rate = [];
const rateConcurrent = [];

for (let round = 0; round < ROUNDS; ++round) {
  const app = await launch();
  try {
    await waitFor(app.driver, `return document.visibilityState === 'visible';`);
    // The interface makes its first call (the window's size) while its module script runs, that is
    // just before DOMContentLoaded.
    const firstCallAt = await app.driver.executeScript(
      `return performance.timeOrigin + performance.getEntriesByType('navigation')[0].domContentLoadedEventStart;`,
    );
    await new Promise((r) => setTimeout(r, 300)); // let the page settle before measuring memory
    const stats = (await invoke(app.driver, 'test_stats')).value;
    firstCall.push(Math.round(firstCallAt - stats.process_start_epoch_ms));
    rss.push(stats.rss_kb);
    pss.push(stats.pss_kb);

    const timing = await app.driver.executeAsyncScript(
      `const [n, done] = arguments;
       const ipc = window.__BRINVEX_IPC__;
       (async () => {
         const t0 = performance.now();
         for (let i = 0; i < n; ++i) await ipc.invoke('test_echo', { i });
         const t1 = performance.now();
         await Promise.all(Array.from({ length: n }, (_, i) => ipc.invoke('test_echo', { i })));
         const t2 = performance.now();
         done({ sequential: t1 - t0, concurrent: t2 - t1 });
       })();`,
      CALLS,
    );
    rate.push((CALLS * 1000) / timing.sequential);
    rateConcurrent.push((CALLS * 1000) / timing.concurrent);
  } finally {
    await app.close();
  }
}

console.log(`desktop shell benchmark (${ROUNDS} launches, median)`);
console.log(`  process start to the page's first command: ${median(firstCall)} ms  (all: ${firstCall.join(', ')})`);
console.log(
  `  resident memory, program + web engine processes, page loaded: ${(median(rss) / 1024).toFixed(1)} MiB RSS summed, ` +
    `${(median(pss) / 1024).toFixed(1)} MiB PSS (shared pages counted once)`,
);
console.log(`  IPC round trips, one at a time: ${Math.round(median(rate))} per second`);
console.log(`  IPC round trips, ${CALLS} in flight: ${Math.round(median(rateConcurrent))} per second`);
