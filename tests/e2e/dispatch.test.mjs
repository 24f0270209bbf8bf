// The command dispatcher through the real bridge of the real program (on simulated devices).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { demoBinary, invoke, launch, repoRoot } from './harness.mjs';

// The command table, from the tool that runs the same dispatcher.
const ipcRun = process.env.BRINVEX_IPC_RUN_BIN ?? path.join(repoRoot, 'build', 'test', 'tools', 'ipc-run', 'ipc-run');
const table = execFileSync(ipcRun, ['--list'], { encoding: 'utf8' })
  .trim()
  .split('\n')
  .map((line) => line.split(' ')[0]);

const invalidArgs = (key, command, reason) => `invalid args \`${key}\` for command \`${command}\`: ${reason}`;

describe('the command dispatcher through the bridge', () => {
  let app;
  before(async () => {
    app = await launch({ binary: demoBinary, args: [] });
  });
  after(async () => {
    await app?.close();
  });

  it('reaches every command of the table, and no other name', async () => {
    // A command that waits for the user (a file dialog) is reached when it has not failed at once. An
    // unknown name is refused in the handler before anything runs, so a slow machine can only take a
    // late answer for pending, which counts as reached too: the time can make no name fail here.
    const outcomes = await app.driver.executeAsyncScript(
      `const [names, done] = arguments;
       const ipc = window.__BRINVEX_IPC__;
       const pending = Symbol('pending');
       const settle = (name) =>
         Promise.race([ipc.invoke(name, {}).then(() => 'answered', (e) => e),
                       new Promise((r) => setTimeout(() => r('pending'), 2000))]);
       Promise.all(names.map(settle)).then(done, (e) => done(String(e)));`,
      table,
    );
    for (const [i, name] of table.entries()) {
      assert.notEqual(outcomes[i], `command ${name} not found`, name);
    }
    for (const name of ['Get_firmware_kb_version', 'get_firmware_kb_version ', 'get_firmware_kb_versio', 'get_firmware_kb_versions']) {
      assert.deepEqual(await invoke(app.driver, name), { ok: false, error: `command ${name} not found` });
    }
  });

  it('answers a constant command in place', async () => {
    assert.deepEqual(await invoke(app.driver, 'get_firmware_kb_version', { app: 'ignored' }), {
      ok: true,
      value: ['0.1.3', '0.1.2'],
    });
  });

  it('refuses bad arguments with the exact texts before any body runs', async () => {
    const cases = [
      ['gen_preset_kb', {}, invalidArgs('name', 'gen_preset_kb', 'command gen_preset_kb missing required key name')],
      ['gen_preset_kb', { name: 5, config: {} }, invalidArgs('name', 'gen_preset_kb', 'invalid type: integer `5`, expected a string')],
      ['gen_preset_kb', { name: 'n', config: [] }, invalidArgs('config', 'gen_preset_kb', 'invalid length 0, expected struct Device with 11 elements')],
      [
        'save_preset_to_file',
        [1, 2, 3],
        invalidArgs('preset', 'save_preset_to_file',
          'command save_preset_to_file expected a value for key preset but the IPC call used a bytes payload'),
      ],
    ];
    for (const [cmd, args, error] of cases) {
      assert.deepEqual(await invoke(app.driver, cmd, args), { ok: false, error }, cmd);
    }
  });

  it('refuses arguments nested deeper than 128 levels, and takes 127', async () => {
    const deep = await app.driver.executeAsyncScript(
      `const done = arguments[0];
       const nest = (n) => { let v = 1; for (let i = 0; i < n; ++i) v = [v]; return v; };
       const ipc = window.__BRINVEX_IPC__;
       Promise.all([
         ipc.invoke('load_preset_kb', { config: nest(127) }).catch((e) => e),
         ipc.invoke('load_preset_kb', { config: nest(128) }).catch((e) => e),
         ipc.invoke('load_preset_kb', { config: nest(5000) }).catch((e) => e),
         ipc.invoke('no_such_command', { config: nest(5000) }).catch((e) => e),
         ipc.invoke('Load_preset_kb', { config: nest(5000) }).catch((e) => e),
       ]).then(done);`,
    );
    const tooDeep = invalidArgs('config', 'load_preset_kb', 'the value nests deeper than 128 levels');
    // At the bound the value is read, and refused only for not being a configuration.
    assert.ok(deep[0].startsWith('invalid args `config` for command `load_preset_kb`: invalid type'), deep[0]);
    assert.deepEqual(deep.slice(1, 3), [tooDeep, tooDeep]);
    // A name that is no command is unknown, whatever its arguments.
    assert.deepEqual(deep.slice(3), ['command no_such_command not found', 'command Load_preset_kb not found']);
  });
});
