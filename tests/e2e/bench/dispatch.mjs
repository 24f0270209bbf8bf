// Benchmark of the command dispatch (prints figures; not a test):
//   - round trips per second through the real bridge in the real window for a constant command
//     (get_firmware_kb_version, answered by the dispatcher), one at a time and 8 in flight, beside a
//     bare WebKitGTK script-message handler on the same web view that answers a constant text in
//     place, measured in the same run; the ratio is bridge / bare;
//   - microseconds per call through the dispatcher alone (build/test/src/brinvex-dispatch-bench).
// Run from tests/e2e after building build/test: xvfb-run -a node bench/dispatch.mjs
//
// The two sides take turns in short blocks of calls, A B B A (A the bare handler and the bridge in
// turn), so that a change of the machine's load weighs on both alike. The ratio of one such group is
// the bare side's time over the bridge's; the ratio printed is the median over all groups, and the
// rates are all calls of a side over all their time. On a busy machine, run it more than once (under
// `nice -n -10` where allowed).
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { launch, repoRoot, waitFor } from '../harness.mjs';

// Rounds of GROUPS groups one at a time, then GROUPS groups 8 in flight; blocks of 100 and 400 calls
// (the page's clock counts whole milliseconds).
const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 20);
const GROUPS = Number(process.env.BENCH_GROUPS ?? 3);
const IN_FLIGHT = 8;
const SEQUENTIAL_BLOCK = 100;
const CONCURRENT_BLOCK = 400;
const buildDir = process.env.BENCH_BUILD_DIR ?? path.join(repoRoot, 'build', 'test');
const benchApp = path.join(buildDir, 'src', 'brinvex-configurator-bench');
const dispatchBench = path.join(buildDir, 'src', 'brinvex-dispatch-bench');

const sorted = (xs) => [...xs].sort((a, b) => a - b);
const quantile = (xs, q) => sorted(xs)[Math.round(q * (xs.length - 1))];
const median = (xs) => quantile(xs, 0.5);

const app = await launch({ binary: benchApp });
let results;
try {
  await app.driver.manage().setTimeouts({ script: 1800000 });
  await waitFor(app.driver, 'return !!window.__BRINVEX_IPC__ && !!window.webkit.messageHandlers.bare;');
  results = await app.driver.executeAsyncScript(
    `const [rounds, groups, inFlight, sequentialBlock, concurrentBlock, done] = arguments;
     const ipc = window.__BRINVEX_IPC__;
     const bare = window.webkit.messageHandlers.bare;
     // The same work on the page's side as the bridge's: a text of the same form out (a token of the
     // same length, the name and the arguments as JSON), the same answer text back.
     const token = 'x'.repeat(32);
     const viaBare = () =>
       bare.postMessage(token + JSON.stringify('get_firmware_kb_version') + (JSON.stringify({}) ?? '{}'))
         .then((text) => { const value = JSON.parse(text.slice(1)); if (text[0] === '+') return value; throw value; });
     const viaBridge = () => ipc.invoke('get_firmware_kb_version', {});
     // Milliseconds that n calls take, one after another or n calls with inFlight of them under way.
     const sequential = async (call, n) => {
       const t0 = performance.now();
       for (let i = 0; i < n; ++i) await call();
       return performance.now() - t0;
     };
     const concurrent = async (call, n) => {
       const t0 = performance.now();
       let started = 0;
       const lane = async () => { while (started++ < n) await call(); };
       await Promise.all(Array.from({ length: inFlight }, lane));
       return performance.now() - t0;
     };
     // Groups of blocks A B B A: the milliseconds each side took.
     const group = async (measure, block, first) => {
       const [a, b] = first === 'bare' ? [viaBare, viaBridge] : [viaBridge, viaBare];
       let ta = await measure(a, block);
       const tb = (await measure(b, block)) + (await measure(b, block));
       ta += await measure(a, block);
       return first === 'bare' ? { bare: ta, bridge: tb } : { bare: tb, bridge: ta };
     };
     (async () => {
       const check = await viaBridge();
       if (JSON.stringify(check) !== JSON.stringify(await viaBare())) throw new Error('the two answers differ');
       for (let w = 0; w < 4; ++w) { await sequential(viaBare, 500); await sequential(viaBridge, 500); } // warm up
       const out = { sequential: [], concurrent: [] };
       for (let r = 0, g = 0; r < rounds; ++r) {
         for (let i = 0; i < groups; ++i) out.sequential.push(await group(sequential, sequentialBlock, ++g % 2 ? 'bare' : 'bridge'));
         for (let i = 0; i < groups; ++i) out.concurrent.push(await group(concurrent, concurrentBlock, ++g % 2 ? 'bare' : 'bridge'));
       }
       return out;
     })().then(done, (e) => done({ error: String(e) }));`,
    ROUNDS,
    GROUPS,
    IN_FLIGHT,
    SEQUENTIAL_BLOCK,
    CONCURRENT_BLOCK,
  );
} finally {
  await app.close();
}
if (results.error) throw new Error(results.error);

const line = (what, groups, block) => {
  const rate = (side) => (groups.length * 2 * block * 1000) / groups.reduce((sum, g) => sum + g[side], 0);
  const ratios = groups.map((g) => g.bare / g.bridge);
  console.log(
    `  ${what}: ${Math.round(rate('bridge'))} per second through the bridge, ${Math.round(rate('bare'))} bare, ` +
      `ratio ${median(ratios).toFixed(3)} (middle half of the groups ${quantile(ratios, 0.25).toFixed(3)}` +
      `..${quantile(ratios, 0.75).toFixed(3)}; all calls together ${(rate('bridge') / rate('bare')).toFixed(3)})`,
  );
};
console.log(`IPC round trips for a constant command (${ROUNDS * GROUPS} groups of 2 x 2 blocks, median ratio)`);
line('one at a time', results.sequential, SEQUENTIAL_BLOCK);
line(`${IN_FLIGHT} in flight`, results.concurrent, CONCURRENT_BLOCK);
console.log(execFileSync(dispatchBench, { encoding: 'utf8' }).trimEnd());
