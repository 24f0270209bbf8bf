// Benchmark of the command dispatch (prints figures; not a test):
//   - round trips per second through the real bridge in the real window for a constant command
//     (get_firmware_kb_version, answered by the dispatcher), one at a time and 8 in flight, beside a
//     bare WebKitGTK script-message handler on the same web view that answers a constant text in
//     place, measured in the same run; the ratio is bridge / bare;
//   - microseconds per call through the dispatcher alone (build/test/src/brinvex-dispatch-bench).
// Run from tests/e2e after building build/test: xvfb-run -a node bench/dispatch.mjs
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { launch, repoRoot, waitFor } from '../harness.mjs';

const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 15);
const CALLS = Number(process.env.BENCH_CALLS ?? 1000);
const IN_FLIGHT = 8;
const buildDir = process.env.BENCH_BUILD_DIR ?? path.join(repoRoot, 'build', 'test');
const benchApp = path.join(buildDir, 'src', 'brinvex-configurator-bench');
const dispatchBench = path.join(buildDir, 'src', 'brinvex-dispatch-bench');

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const app = await launch({ binary: benchApp });
let results;
try {
  await app.driver.manage().setTimeouts({ script: 600000 });
  await waitFor(app.driver, 'return !!window.__BRINVEX_IPC__ && !!window.webkit.messageHandlers.bare;');
  results = await app.driver.executeAsyncScript(
    `const [calls, inFlight, rounds, done] = arguments;
     const ipc = window.__BRINVEX_IPC__;
     const bare = window.webkit.messageHandlers.bare;
     let id = 0;
     // The same work on the page's side as the bridge's: a JSON message out, a JSON answer back.
     const viaBare = () =>
       bare.postMessage(JSON.stringify({ id: ++id, cmd: 'get_firmware_kb_version', args: {}, token: 't' }))
         .then((text) => { const answer = JSON.parse(text); if (!answer.ok) throw answer.error; return answer.result; });
     const viaBridge = () => ipc.invoke('get_firmware_kb_version', {});
     const sequential = async (call) => {
       const t0 = performance.now();
       for (let i = 0; i < calls; ++i) await call();
       return (calls * 1000) / (performance.now() - t0);
     };
     const concurrent = async (call) => {
       const t0 = performance.now();
       let started = 0;
       const lane = async () => { while (started++ < calls) await call(); };
       await Promise.all(Array.from({ length: inFlight }, lane));
       return (calls * 1000) / (performance.now() - t0);
     };
     (async () => {
       const check = await viaBridge();
       if (JSON.stringify(check) !== JSON.stringify(await viaBare())) throw new Error('the two answers differ');
       await sequential(viaBare); await sequential(viaBridge); // warm up
       const out = { bareSeq: [], bridgeSeq: [], bareConc: [], bridgeConc: [] };
       // Each round measures both, in turns, so that neither always runs after the other's garbage.
       for (let r = 0; r < rounds; ++r) {
         const order = r % 2 === 0 ? [['bare', viaBare], ['bridge', viaBridge]] : [['bridge', viaBridge], ['bare', viaBare]];
         for (const [name, call] of order) out[name + 'Seq'].push(await sequential(call));
         for (const [name, call] of order) out[name + 'Conc'].push(await concurrent(call));
       }
       return out;
     })().then(done, (e) => done({ error: String(e) }));`,
    CALLS,
    IN_FLIGHT,
    ROUNDS,
  );
} finally {
  await app.close();
}
if (results.error) throw new Error(results.error);

const line = (what, bridge, bare) =>
  console.log(
    `  ${what}: ${Math.round(median(bridge))} per second through the bridge, ${Math.round(median(bare))} bare, ` +
      `ratio ${(median(bridge) / median(bare)).toFixed(3)}`,
  );
console.log(`IPC round trips for a constant command (${ROUNDS} rounds of ${CALLS} calls, median)`);
line('one at a time', results.bridgeSeq, results.bareSeq);
line(`${IN_FLIGHT} in flight`, results.bridgeConc, results.bareConc);
console.log(execFileSync(dispatchBench, { encoding: 'utf8' }).trimEnd());
