import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DeviceKb, DevicePreset } from '../../client/types';
import { device_kb } from '../../device/tests/fixtures';
import { event_bus } from '../../event_bus';
import { useDeviceStore } from '../../stores/device';
import { useKeyboardStore } from '../../stores/keyboard';
import { useMainStore } from '../../stores/main';
import { fail } from '../../testing/fake_bridge';
import { new_keyboard_page, select_keys, type KeyboardPage } from '../keyboard_page';
import { one_at_a_time } from '../one_at_a_time';
import { apply_preset, delete_preset, export_preset, import_preset, rename_preset, save_current_preset } from '../presets';
import { keyboard_world, sent } from './keyboard_setup';
import { quiet_console, type FlowWorld } from './setup';

const preset = (id: string, name: string, over: Partial<DevicePreset['config']> = {}): DevicePreset => ({
  id,
  name,
  device: { device_name: 'Tamsel', serial_number: null },
  config: { key_layers: null, key_configs: null, ...over },
});

let w: FlowWorld;
let page: KeyboardPage;
let reported: string[];
const report = (text: string) => reported.push(text);

async function setup(answers = {}) {
  w = await keyboard_world(answers);
  page = new_keyboard_page();
  event_bus.on('key-select', () => select_keys(page));
  reported = [];
}

/** The list as last written to the presets file. */
function stored_presets(): unknown {
  const writes = w.bridge.calls.filter((c) => c.cmd === 'platform:store.set' && c.args.key === 'presets');
  return writes.at(-1)?.args.value;
}

beforeEach(() => quiet_console());
afterEach(() => vi.restoreAllMocks());

describe('saving the shown configuration as a preset', () => {
  it('names it after the local time, sends device units, appends it and writes the file', async () => {
    await setup({ gen_preset_kb: (args: { name: string }) => preset('id-1', args.name) });
    useDeviceStore().device_config!.keys[0].dead_zone = 3.5;
    await save_current_preset(report, new Date(2025, 1, 3, 9, 5));
    const [args] = sent(w, 'gen_preset_kb');
    expect(args.name).toBe('preset-2025-2-3-9-5');
    expect((args.config as DeviceKb).keys[0].dead_zone).toBe(7);
    expect(useMainStore().presets.map((p) => p.name)).toEqual(['preset-2025-2-3-9-5']);
    expect(stored_presets()).toEqual([preset('id-1', 'preset-2025-2-3-9-5')]);
    expect(useDeviceStore().device_config!.keys[0].dead_zone).toBe(3.5);
    expect(reported).toEqual([]);
  });

  it('two saved within one minute get the same name', async () => {
    let n = 0;
    await setup({ gen_preset_kb: (args: { name: string }) => preset(`id-${++n}`, args.name) });
    const at = new Date(2025, 1, 3, 9, 5);
    await save_current_preset(report, at);
    await save_current_preset(report, new Date(at.getTime() + 30_000));
    expect(useMainStore().presets.map((p) => [p.id, p.name])).toEqual([
      ['id-1', 'preset-2025-2-3-9-5'],
      ['id-2', 'preset-2025-2-3-9-5'],
    ]);
  });

  it('a refused configuration is reported with its text and changes nothing', async () => {
    await setup({ gen_preset_kb: fail('brinvex', 'config_data_check_failed') });
    const before = JSON.stringify(useDeviceStore().device_config);
    await save_current_preset(report);
    expect(reported).toEqual(['Invalid configuration data']);
    expect(useMainStore().presets).toEqual([]);
    expect(JSON.stringify(useDeviceStore().device_config)).toBe(before);
    expect(w.events.map((e) => e.name)).not.toContain('connection-broke');
  });

  it('a double click makes one preset', async () => {
    await setup({ gen_preset_kb: (args: { name: string }) => preset('id-1', args.name) });
    const { run, busy } = one_at_a_time();
    const first = run(() => save_current_preset(report));
    const second = run(() => save_current_preset(report));
    expect(busy.value).toBe(true);
    await Promise.all([first, second]);
    expect(busy.value).toBe(false);
    expect(useMainStore().presets).toHaveLength(1);
    await run(() => save_current_preset(report));
    expect(useMainStore().presets).toHaveLength(2);
  });
});

describe('importing', () => {
  it('the same file twice gives two items with one id; a rename changes both', async () => {
    await setup({ load_preset_from_file: preset('same', 'shared', { key_configs: [] }) });
    await import_preset(report);
    await import_preset(report);
    expect(useMainStore().presets.map((p) => p.id)).toEqual(['same', 'same']);
    await rename_preset('same', 'renamed', report);
    expect(useMainStore().presets.map((p) => p.name)).toEqual(['renamed', 'renamed']);
    expect((stored_presets() as DevicePreset[]).map((p) => p.name)).toEqual(['renamed', 'renamed']);
  });

  it('a preset of another device is taken as it is', async () => {
    const other = { ...preset('x', 'theirs'), device: { device_name: 'Other', serial_number: 'S1' } };
    await setup({ load_preset_from_file: other });
    await import_preset(report);
    expect(useMainStore().presets).toEqual([other]);
  });

  it('a cancelled dialog adds nothing and writes nothing', async () => {
    await setup({ load_preset_from_file: null });
    w.bridge.calls.length = 0;
    await import_preset(report);
    expect(useMainStore().presets).toEqual([]);
    expect(w.bridge.calls.map((c) => c.cmd)).toEqual(['load_preset_from_file']);
    expect(reported).toEqual([]);
  });
});

describe('applying', () => {
  it('replaces the shown keys and layers, unselects every key and leaves the keyboard unchanged', async () => {
    const applied = device_kb({ max_brightness: 50 });
    applied.keys[2].press_percentage = 7;
    await setup({ load_preset_kb: applied });
    useKeyboardStore().keyVarsRefs[2].isSelected = true;
    event_bus.emit('key-select');
    useDeviceStore().device_config!.keys[0].release_percentage = 3.5;
    const chosen = preset('p', 'mine');
    expect(await apply_preset(page, chosen, report)).toBe(true);
    const [args] = sent(w, 'load_preset_kb');
    expect((args.config as DeviceKb).keys[0].release_percentage).toBe(7);
    expect(args.preset).toEqual(chosen);
    expect(useDeviceStore().device_config!.keys[2].press_percentage).toBe(3.5);
    expect(useDeviceStore().max_brightness).toBe(100);
    expect([useKeyboardStore().selectedKeys(), page.selection, page.settings]).toEqual([[], [], null]);
    expect(useKeyboardStore().showkeys).toEqual(applied.normal_layer);
    expect(w.bridge.commands()).toEqual(['load_preset_kb']);
  });

  it('a failure is reported and the shown configuration stays in interface units', async () => {
    await setup({ load_preset_kb: fail('brinvex', 'invalid_packet') });
    useKeyboardStore().keyVarsRefs[2].isSelected = true;
    useDeviceStore().device_config!.keys[0].release_percentage = 3.5;
    expect(await apply_preset(page, preset('p', 'mine'), report)).toBe(false);
    expect(reported).toEqual(['Unknown packet format']);
    expect(useDeviceStore().device_config!.keys[0].release_percentage).toBe(3.5);
    expect(useKeyboardStore().selectedKeys()).toEqual([2]);
  });
});

describe('exporting, renaming, deleting', () => {
  it('export sends the preset; a failure of the bridge is reported', async () => {
    await setup({ save_preset_to_file: null });
    await export_preset(preset('a', 'one'), report);
    expect(sent(w, 'save_preset_to_file')).toEqual([{ preset: preset('a', 'one') }]);
    w.bridge.answers.save_preset_to_file = fail('io', 'disk full');
    await export_preset(preset('a', 'one'), report);
    expect(reported).toEqual(['disk full']);
  });

  it('an empty name keeps the old one and writes nothing', async () => {
    await setup();
    useMainStore().presets = [preset('a', 'one')];
    w.bridge.calls.length = 0;
    await rename_preset('a', '', report);
    expect(useMainStore().presets[0].name).toBe('one');
    expect(w.bridge.calls).toEqual([]);
  });

  it('delete removes the one at its position and writes the file', async () => {
    await setup();
    useMainStore().presets = [preset('a', 'one'), preset('a', 'two'), preset('b', 'three')];
    await delete_preset(1, report);
    await delete_preset(7, report);
    expect(useMainStore().presets.map((p) => p.name)).toEqual(['one', 'three']);
    expect((stored_presets() as DevicePreset[]).map((p) => p.name)).toEqual(['one', 'three']);
  });
});
