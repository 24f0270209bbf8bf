import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DeviceKb, KeyValue, RtKeyConfig } from '../../client/types';
import { device_kb } from '../../device/tests/fixtures';
import { OnOff } from '../../device/on_off';
import { event_bus } from '../../event_bus';
import { useDeviceStore } from '../../stores/device';
import { useKeyboardStore } from '../../stores/keyboard';
import { useMainStore } from '../../stores/main';
import { fail } from '../../testing/fake_bridge';
import {
  LIVE_VALUE_POLL_MS,
  choose_mode,
  drop_dragged,
  edit_travel,
  fetch_defaults,
  modify_key,
  new_keyboard_page,
  refresh,
  save_config,
  select_keys,
  set_bottom_dz,
  start_live_values,
  switch_layer,
  sync_config,
  type KeyboardPage,
} from '../keyboard_page';
import { calibrate_selected } from '../keyboard_calibration';
import { busy_events, event_names, keyboard_world, sent } from './keyboard_setup';
import { entry, quiet_console, settle, statuses, type FlowWorld } from './setup';

const A: KeyValue = { t: 'Keyboard', c: 4 };
const FN: KeyValue = { t: 'Custom', c: 1 };

let w: FlowWorld;
let page: KeyboardPage;

/** The page as it is set up: its bus handlers subscribed. */
async function setup_page(answers = {}, kb?: DeviceKb) {
  w = await keyboard_world(answers, kb);
  page = new_keyboard_page();
  refresh(page);
  event_bus.on('get-default-config', () => void fetch_defaults(page));
  event_bus.on('save-config', () => void save_config());
  event_bus.on('sync-config', () => void sync_config(page, w.ui));
  event_bus.on('key-select', () => select_keys(page));
  event_bus.on('key-str-modify', (change) => modify_key(page, w.ui, change));
  w.events.length = 0;
}

/** A keyboard whose keys are all `key` (device units) but those given. */
function kb_with(key: Partial<RtKeyConfig>, others: Record<number, Partial<RtKeyConfig>> = {}): DeviceKb {
  const kb = device_kb();
  kb.keys = kb.keys.map((k, i) => ({ ...k, ...key, ...others[i] }));
  return kb;
}

function select(...indices: number[]) {
  const keyboard = useKeyboardStore();
  for (const i of indices) keyboard.keyVarsRefs[i].isSelected = true;
  event_bus.emit('key-select');
}

function sent_config(n = 0): DeviceKb {
  return sent(w, 'set_key_config_kb')[n].config as DeviceKb;
}

beforeEach(() => quiet_console());
afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('sync: the limits are 3 % dead zone, 2 % press and release', () => {
  const SAFE = { dead_zone: 6, press_percentage: 4, release_percentage: 4, release_dead_zone: 0 };
  const cases = [
    { name: 'every key at 3 %, 2 %, 2 % saves at once', kb: kb_with(SAFE), check: false },
    { name: 'a dead zone of 2.5 % on one key asks for a check', kb: kb_with(SAFE, { 17: { dead_zone: 5 } }), check: true },
    { name: 'a press of 1.5 % asks for a check', kb: kb_with(SAFE, { 63: { press_percentage: 3 } }), check: true },
    { name: 'a release of 1.5 % asks for a check', kb: kb_with(SAFE, { 0: { release_percentage: 3 } }), check: true },
    { name: 'the bottom dead zone is not looked at', kb: kb_with({ ...SAFE, release_dead_zone: 0 }), check: false },
  ];
  it.each(cases)('$name', async ({ kb, check }) => {
    await setup_page({}, kb);
    event_bus.emit('sync-config');
    await settle();
    expect(sent_config()).toEqual(kb);
    expect(useMainStore().need_check).toBe(check);
    if (check) {
      expect(statuses(w)).toEqual([['warning', 'Configuration applied. Please verify and save.']]);
      expect(w.warnings).toEqual(['If the device is abnormal, please reconnect the device']);
      expect(w.bridge.commands()).not.toContain('save_key_config_kb');
    } else {
      expect(statuses(w)).toEqual([['success', 'Configuration synchronized successfully']]);
      expect(w.bridge.commands().filter((c) => c.endsWith('_kb'))).toEqual(['set_key_config_kb', 'save_key_config_kb']);
    }
    expect(busy_events(w)).toEqual(check ? ['header-loading', 'loaded'] : ['header-loading', 'loading', 'loaded', 'loaded']);
    expect(w.events.find((e) => e.name === 'sync-btn-highlight')?.payload).toBe(false);
  });

  it('a flag set by an earlier sync stays until the header saves', async () => {
    await setup_page();
    useMainStore().need_check = true;
    event_bus.emit('sync-config');
    await settle();
    expect(w.bridge.commands()).not.toContain('save_key_config_kb');
  });
});

describe('sync: what reaches the keyboard', () => {
  it('an unedited 3.5 % is written back as 7, also after editing another field of its key', async () => {
    await setup_page({}, kb_with({ dead_zone: 7, press_percentage: 80 }));
    select(3);
    expect(page.settings).toMatchObject({ dead_zone: 3.5, press_percentage: 40 });
    edit_travel(page, { ...page.settings!, press_percentage: 41 });
    event_bus.emit('sync-config');
    await settle();
    expect(sent_config().keys[3]).toMatchObject({ dead_zone: 7, press_percentage: 82 });
    expect(sent_config().keys[4]).toMatchObject({ dead_zone: 7, press_percentage: 80 });
  });

  it('device-wide settings go in device units and come back as the keyboard holds them', async () => {
    await setup_page();
    const device = useDeviceStore();
    Object.assign(device, { max_brightness: 75, jitters_elimination_time: 2.3, hall_filter: 3, key_proof: OnOff.On });
    device.led_colors[0] = '#0AFF00';
    event_bus.emit('sync-config');
    await settle();
    expect(sent_config()).toMatchObject({
      max_brightness: 37,
      jitters_elimination_time: 18,
      hall_filter: 3,
      key_proof: true,
      led_color: { red: 10, green: 255, blue: 0 },
    });
    expect([device.max_brightness, device.jitters_elimination_time]).toEqual([74, 2.25]);
  });

  it('SOCD pairs pass unchanged through every sync', async () => {
    const socd_key_pairs = [
      { key1: 1, key2: 3 },
      { key1: 42, key2: 44 },
    ];
    await setup_page({}, device_kb({ socd_key_pairs }));
    for (let i = 0; i < 3; i++) {
      event_bus.emit('sync-config');
      await settle();
    }
    expect(sent(w, 'set_key_config_kb').map((a) => (a.config as DeviceKb).socd_key_pairs)).toEqual([socd_key_pairs, socd_key_pairs, socd_key_pairs]);
  });

  it('unselects every key and empties the travel panel', async () => {
    await setup_page();
    select(1, 2);
    event_bus.emit('sync-config');
    await settle();
    expect(useKeyboardStore().selectedKeys()).toEqual([]);
    expect([page.selection, page.settings]).toEqual([[], null]);
  });
});

describe('the page actions on a failure', () => {
  const cases = [
    { name: 'sync', event: 'sync-config' as const, cmd: 'set_key_config_kb', last_status: ['error', 'Configuration sync failed, error reason: Failed to read packet'] },
    { name: 'save', event: 'save-config' as const, cmd: 'save_key_config_kb', last_status: ['error', 'Connection error, reason: Failed to read packet'] },
    { name: 'defaults', event: 'get-default-config' as const, cmd: 'get_default_key_config_kb', last_status: ['error', 'Connection error, reason: Failed to read packet'] },
  ];
  it.each(cases)('$name breaks the connection once, closes its busy state and keeps interface units', async ({ event, cmd, last_status }) => {
    await setup_page({ [cmd]: fail('brinvex', 'read_packet_failed') }, kb_with({ dead_zone: 7 }));
    // the shell's own handler shows the connection error
    event_bus.on('connection-broke', () => event_bus.emit('header-msg-update', { status: 'error', str: 'Connection error, reason: Failed to read packet' }));
    event_bus.emit(event);
    await settle();
    const broke = w.events.filter((e) => e.name === 'connection-broke');
    expect(broke.map((e) => e.payload)).toEqual([{ type: 'brinvex', data: 'read_packet_failed' }]);
    expect(statuses(w).slice(-1)).toEqual([last_status]);
    expect(busy_events(w).slice(-1)).toEqual(['loaded']);
    expect(useDeviceStore().device_config?.keys[0].dead_zone).toBe(3.5);
  });

  it.each(cases)('$name does nothing but open and close its busy state while another device is connected', async ({ event }) => {
    await setup_page();
    useDeviceStore().device_hid_info = entry('Brinvex', '0.1.1');
    event_bus.emit(event);
    await settle();
    expect(w.bridge.commands()).toEqual([]);
    expect(busy_events(w)).toEqual([event === 'sync-config' ? 'header-loading' : 'loading', 'loaded']);
    expect(event_names(w)).not.toContain('connection-broke');
  });
});

describe('default values', () => {
  it('replace the shown configuration, unselect every key and leave the keyboard as it was', async () => {
    await setup_page();
    useKeyboardStore().mode = 1;
    page.layer = 1;
    select(4);
    w.events.length = 0;
    event_bus.emit('get-default-config');
    await settle();
    const device = useDeviceStore();
    expect(device.max_brightness).toBe(100);
    expect(device.hall_filter).toBe(0);
    expect(w.bridge.commands()).toEqual(['get_default_key_config_kb']);
    expect(statuses(w)).toEqual([['success', 'Default values retrieved, sync to apply changes']]);
    expect(w.events.find((e) => e.name === 'sync-btn-highlight')?.payload).toBe(true);
    expect([useKeyboardStore().selectedKeys(), page.settings]).toEqual([[], null]);
    expect(useKeyboardStore().showkeys).toEqual(device.device_config!.fn_layer);
    expect(busy_events(w)).toEqual(['loading', 'loaded']);
  });
});

describe('the travel panel', () => {
  it('three keys with press 40, 40, 50: shows 40; setting release to 45 copies all four values', async () => {
    const kb = kb_with({}, {
      0: { press_percentage: 80, dead_zone: 10, release_dead_zone: 2 },
      1: { press_percentage: 80, dead_zone: 12, release_dead_zone: 4 },
      2: { press_percentage: 100, dead_zone: 12, release_dead_zone: 4 },
    });
    await setup_page({}, kb);
    select(0, 1, 2);
    expect(page.selection).toEqual([0, 1, 2]);
    expect(page.settings).toMatchObject({ press_percentage: 40, dead_zone: 6, release_dead_zone: 2 });
    edit_travel(page, { ...page.settings!, release_percentage: 45 });
    const keys = useDeviceStore().device_config!.keys;
    const travel = (k: RtKeyConfig) => [k.press_percentage, k.release_percentage, k.dead_zone, k.release_dead_zone, k.rt_enabled];
    expect(keys.slice(0, 4).map(travel)).toEqual([
      [40, 45, 6, 2, true],
      [40, 45, 6, 2, false],
      [40, 45, 6, 2, true],
      [40, 30, 5, 3.5, false],
    ]);
  });

  it('deselecting the only selected key empties the panel', async () => {
    await setup_page();
    select(9);
    expect(page.settings).not.toBeNull();
    useKeyboardStore().keyVarsRefs[9].isSelected = false;
    event_bus.emit('key-select');
    expect([page.selection, page.settings]).toEqual([[], null]);
  });

  // What calibration mode does to the selection, with the page back in the key setting after it.
  const toggle = (i: number) => (useKeyboardStore().keyVarsRefs[i].isSelected = !useKeyboardStore().keyVarsRefs[i].isSelected);
  const calibration_cases: { name: string; in_calibration: (answer: () => void) => Promise<void>; selected: number[] }[] = [
    {
      name: 'the selected keys calibrated',
      in_calibration: async (answer) => {
        const calibrating = calibrate_selected();
        answer();
        await calibrating;
      },
      selected: [],
    },
    {
      name: 'key 3 deselected and key 5 selected by clicks',
      in_calibration: async () => {
        toggle(3);
        toggle(5);
      },
      selected: [0, 1, 2, 4, 5],
    },
    {
      name: 'the selected keys calibrated, the answer coming once the page is back in the key setting',
      in_calibration: async (answer) => {
        const calibrating = calibrate_selected();
        await choose_mode(page, 0);
        answer();
        await calibrating;
      },
      selected: [],
    },
  ];
  it.each(calibration_cases)('$name: the panel works on exactly the keys shown as selected', async ({ in_calibration, selected }) => {
    vi.useFakeTimers();
    let answer = () => {};
    const kb = kb_with({}, { 5: { press_percentage: 40 } });
    await setup_page({ calibration_key_kb: () => new Promise((resolve) => (answer = () => resolve(null))) }, kb);
    select(0, 1, 2, 3, 4);
    await choose_mode(page, 2);
    await in_calibration(() => answer());
    if (useKeyboardStore().mode !== 0) await choose_mode(page, 0);
    expect(useKeyboardStore().selectedKeys()).toEqual(selected);
    expect(page.selection).toEqual(selected);
    if (page.settings) edit_travel(page, { ...page.settings, press_percentage: 30 });
    const presses = useDeviceStore().device_config!.keys.map((k) => k.press_percentage);
    expect(presses.flatMap((p, i) => (p === 30 ? [i] : []))).toEqual(selected);
  });
});

describe('bindings', () => {
  it('a binding change arriving outside the binding mode changes nothing', async () => {
    await setup_page();
    const before = JSON.stringify(useDeviceStore().device_config);
    for (const mode of [0, 2, 3, 4] as const) {
      useKeyboardStore().mode = mode;
      event_bus.emit('key-str-modify', { index: 5, currentKey: A });
    }
    expect(JSON.stringify(useDeviceStore().device_config)).toBe(before);
  });

  it('dropping on a key binds it on the layer in view; a drop beside every key changes nothing', async () => {
    await setup_page();
    useKeyboardStore().mode = 1;
    page.dragged = A;
    page.hovered = -1;
    drop_dragged(page, w.ui);
    const config = useDeviceStore().device_config!;
    expect(page.dragged).toBeNull();
    page.dragged = FN;
    page.hovered = 5;
    drop_dragged(page, w.ui);
    expect(config.normal_layer[5]).toEqual(FN);
    expect(useKeyboardStore().showkeys[5]).toEqual(FN);
    switch_layer(page);
    expect(useKeyboardStore().showkeys[5]).toEqual(FN);
    page.dragged = A;
    drop_dragged(page, w.ui);
    page.dragged = FN;
    page.hovered = 6;
    drop_dragged(page, w.ui);
    event_bus.emit('key-str-modify', { index: 5, currentKey: null });
    expect(w.warnings).toEqual(['This key is locked', 'The Fn key is only allowed to be placed on the key layer', 'This key is locked']);
    expect([config.fn_layer[5], config.fn_layer[6]]).toEqual([{ t: 'None' }, { t: 'None' }]);
  });

  it('clearing the Fn key on the normal layer shows its Fn-layer binding again', async () => {
    await setup_page();
    useKeyboardStore().mode = 1;
    const config = useDeviceStore().device_config!;
    config.normal_layer[7] = { ...FN };
    config.fn_layer[7] = { ...A };
    event_bus.emit('key-str-modify', { index: 7, currentKey: null });
    switch_layer(page);
    expect(useKeyboardStore().showkeys[7]).toEqual(A);
  });

  it('outside the binding mode the keys show the normal layer, and the layer in view comes back with it', async () => {
    await setup_page();
    const keyboard = useKeyboardStore();
    const config = useDeviceStore().device_config!;
    config.fn_layer[0] = { ...A };
    keyboard.mode = 1;
    switch_layer(page);
    expect(keyboard.showkeys[0]).toEqual(A);
    await choose_mode(page, 0);
    expect(keyboard.showkeys[0]).toEqual(config.normal_layer[0]);
    await choose_mode(page, 1);
    expect(keyboard.showkeys[0]).toEqual(A);
  });
});

describe('choosing a mode', () => {
  it('calibration reads the key states, then the calibration flags', async () => {
    const states = Array(64).fill(1);
    states[2] = 2;
    const flags = Array(64).fill(false);
    flags[1] = true;
    await setup_page({ get_keystates_kb: states, get_key_calibrate_status_kb: flags });
    await choose_mode(page, 2);
    expect(w.bridge.commands()).toEqual(['get_keystates_kb', 'get_key_calibrate_status_kb']);
    const refs = useKeyboardStore().keyCalibrateRefs;
    expect(refs.slice(0, 3)).toEqual([
      { isCalibrated: false, isCalibrating: false },
      { isCalibrated: true, isCalibrating: false },
      { isCalibrated: false, isCalibrating: true },
    ]);
  });

  it.each([2, 3] as const)('a failed first read in mode %i breaks the connection without a stray rejection', async (mode) => {
    await setup_page({ get_keystates_kb: fail('device_disconnected'), get_debug_value_kb: fail('device_disconnected') });
    useKeyboardStore().showkeys = [];
    await expect(choose_mode(page, mode)).resolves.toBeUndefined();
    expect(useKeyboardStore().mode).toBe(mode);
    expect(w.events.filter((e) => e.name === 'connection-broke').map((e) => e.payload)).toEqual([{ type: 'device_disconnected' }]);
    expect(useKeyboardStore().showkeys).toEqual([]);
  });

  it('live values take the raw value, the travel and the pressed state of each key', async () => {
    const records = Array.from({ length: 64 }, (_, i) => ({ adc_value: 1000 + i, linear_value: 0, press_percentage: i, key_state: i === 1 ? 0 : 1 }));
    await setup_page({ get_debug_value_kb: records });
    await choose_mode(page, 3);
    expect(useKeyboardStore().keyDebugRefs.slice(0, 2)).toEqual([
      { hallValue: 1000, hallValuePercentage: 0, isPressed: false },
      { hallValue: 1001, hallValuePercentage: 1, isPressed: true },
    ]);
  });
});

describe('the live-value poll', () => {
  it('reads only in the live-value mode while connected, skips ticks while a read waits, and stops', async () => {
    vi.useFakeTimers();
    let answer: (v: unknown) => void = () => {};
    await setup_page({ get_debug_value_kb: () => new Promise((resolve) => (answer = resolve)) });
    const keyboard = useKeyboardStore();
    const stop = start_live_values();
    await vi.advanceTimersByTimeAsync(3 * LIVE_VALUE_POLL_MS);
    expect(w.bridge.commands()).toEqual([]);
    keyboard.mode = 3;
    await vi.advanceTimersByTimeAsync(5 * LIVE_VALUE_POLL_MS);
    expect(w.bridge.commands()).toEqual(['get_debug_value_kb']);
    answer(Array(64).fill({ adc_value: 5, linear_value: 0, press_percentage: 50, key_state: 0 }));
    await vi.advanceTimersByTimeAsync(LIVE_VALUE_POLL_MS);
    expect(w.bridge.commands()).toEqual(['get_debug_value_kb', 'get_debug_value_kb']);
    expect(keyboard.keyDebugRefs[63]).toEqual({ hallValue: 5, hallValuePercentage: 50, isPressed: true });
    useDeviceStore().connected = false;
    answer([]);
    await vi.advanceTimersByTimeAsync(3 * LIVE_VALUE_POLL_MS);
    expect(w.bridge.commands()).toHaveLength(2);
    useDeviceStore().connected = true;
    stop();
    await vi.advanceTimersByTimeAsync(3 * LIVE_VALUE_POLL_MS);
    expect(w.bridge.commands()).toHaveLength(2);
  });

  it('a failed read breaks the connection once; one failing after the connection is gone is let go', async () => {
    vi.useFakeTimers();
    await setup_page({ get_debug_value_kb: fail('brinvex', 'read_packet_failed') });
    useKeyboardStore().mode = 3;
    event_bus.on('connection-broke', () => useDeviceStore().disconnect());
    const stop = start_live_values();
    await vi.advanceTimersByTimeAsync(5 * LIVE_VALUE_POLL_MS);
    stop();
    expect(w.events.filter((e) => e.name === 'connection-broke')).toHaveLength(1);
  });
});

describe('the bottom dead-zone switch', () => {
  it('writes the settings file at once and sends nothing to the keyboard', async () => {
    await setup_page();
    w.bridge.calls.length = 0;
    set_bottom_dz(OnOff.On);
    await settle();
    expect(useMainStore().bottom_dz_available).toBe(OnOff.On);
    expect(w.bridge.calls.filter((c) => c.cmd === 'platform:store.set' && c.args.name === '.settings.dat').map((c) => c.args)).toContainEqual({
      name: '.settings.dat',
      key: 'bottom_dz_available',
      value: true,
    });
    expect(w.bridge.calls.map((c) => c.cmd)).toContain('platform:store.save');
    expect(w.bridge.commands()).toEqual([]);
  });
});
