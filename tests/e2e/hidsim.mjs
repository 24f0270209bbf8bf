// The simulated devices of the demo program, driven through hidsim-ctl while the program runs.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { repoRoot, tempDir } from './harness.mjs';

export const hidsimCtl = process.env.HIDSIM_CTL_BIN ?? path.join(repoRoot, 'build', 'test', 'tools', 'hidsim', 'hidsim-ctl');

/**
 * A control socket for one program run. `env(devices)` gives the program's environment with the
 * devices attached at start (a comma-separated list of setups such as "4k,kb@0.1.2+fresh"; "" for
 * none); the methods run hidsim-ctl against that program.
 */
export function simulator() {
  const folder = tempDir('brinvex-sim-');
  const socket = path.join(folder, 'hidsim.sock');
  const ctl = (...args) =>
    execFileSync(hidsimCtl, ['--socket', socket, ...args], { encoding: 'utf8', timeout: 10000 }).trim();
  let traces = 0;
  return {
    env: (devices) => ({ HIDSIM_DEVICES: devices, HIDSIM_CONTROL: socket }),
    ctl,
    /** Plugs devices in; answers their ids, such as "kb-1". */
    attach: (setups) => ctl('attach', setups).split('\n').filter(Boolean).map((line) => line.split(' ')[0]),
    detach: (target) => ctl('detach', target),
    /** Starts the wire trace in a new file; answers a function that reads what it holds so far. */
    trace: () => {
      const file = path.join(folder, `trace-${++traces}.txt`);
      ctl('trace', file);
      return () => (fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : '');
    },
    /** Whether a trace shows the device `id` leaving the bus and attaching again after it. */
    restartedIn: (text, id) => {
      const left = text.indexOf(` E ${id} left the bus`);
      return left >= 0 && text.indexOf(` E ${id} attached as `, left) >= 0;
    },
    /** Status flags, calibration, and the records in use and saved. */
    state: (target) => JSON.parse(ctl('state', target)),
    /** [{ id, tag, product, version, serial ("-" for none), paths }] from "hidsim-ctl list". */
    list: () =>
      ctl('list')
        .split('\n')
        .filter(Boolean)
        .map((line) => {
          const [id, tag, product, version, serial, ...paths] = line.split(' ');
          return { id, tag, product, version, serial, paths };
        }),
  };
}
