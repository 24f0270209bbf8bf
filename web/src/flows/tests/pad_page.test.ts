import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Key21se, Key3k, Key4k, Light3k, Light4k } from '../../client/types';
import { key_21se, key_3k, key_4k, light_3k, light_4k } from '../../device/tests/fixtures';
import { event_bus } from '../../event_bus';
import { useDeviceStore } from '../../stores/device';
import { useMainStore } from '../../stores/main';
import { fail } from '../../testing/fake_bridge';
import type { PadFamily } from '../pad_families';
import { busy_events, event_names } from './keyboard_setup';
import { pad_records, pad_world, sent_configs, type PadRecords } from './pad_setup';
import { quiet_console, settle, statuses } from './setup';

const travel = (dead_zone: number, press_percentage: number, release_percentage: number) => ({
  dead_zone,
  press_percentage,
  release_percentage,
  key_data: [4, 0, 0, 0, 0, 0],
});

/** A family's key record whose travel keys hold the given values. */
function key_with(family: PadFamily, keys: ReturnType<typeof travel>[]): Key4k | Key3k | Key21se {
  if (family === '4k') return key_4k({ keys });
  if (family === '3k') return key_3k({ keys });
  return key_21se({ hall_keys: keys });
}

const SAFE = travel(5, 3, 3);

async function sync(): Promise<void> {
  event_bus.emit('sync-config');
  await settle();
}

beforeEach(() => quiet_console());
afterEach(() => vi.restoreAllMocks());

describe('sync: a travel value below 5 % dead zone or 3 % press or release asks for a check', () => {
  const cases: { name: string; family: PadFamily; keys: ReturnType<typeof travel>[]; check: boolean }[] = [
    { name: '4-key pad, every key at the limits', family: '4k', keys: [SAFE, SAFE, SAFE, SAFE], check: false },
    { name: '4-key pad, the fourth key at dead zone 4', family: '4k', keys: [SAFE, SAFE, SAFE, travel(4, 3, 3)], check: true },
    { name: '4-key pad, a press of 2', family: '4k', keys: [travel(5, 2, 3), SAFE, SAFE, SAFE], check: true },
    { name: 'SE v2, at the limits (the side button has no travel)', family: '3k', keys: [SAFE, SAFE, SAFE], check: false },
    { name: 'SE v2, a release of 2', family: '3k', keys: [SAFE, travel(5, 3, 2), SAFE], check: true },
    { name: 'SE v2.1, Hall keys at the limits (the plain keys have no travel)', family: '21se', keys: [SAFE, SAFE, SAFE], check: false },
    { name: 'SE v2.1, a Hall key at dead zone 4', family: '21se', keys: [SAFE, SAFE, travel(4, 3, 3)], check: true },
  ];
  it.each(cases)('$name', async ({ family, keys, check }) => {
    const records = { ...pad_records(family), key: key_with(family, keys) };
    const w = pad_world(family, records);
    await sync();
    expect(useMainStore().need_check).toBe(check);
    const own = w.bridge.commands();
    if (check) {
      expect(own).toEqual([`set_key_config_${family}`, `set_light_config_${family}`]);
      expect(statuses(w)).toEqual([['warning', 'Configuration applied. Please verify and save.']]);
      expect(w.warnings).toEqual(['If the device is abnormal, please reconnect the device']);
      expect(busy_events(w)).toEqual(['header-loading', 'loaded']);
    } else {
      expect(own).toEqual([
        `set_key_config_${family}`,
        `set_light_config_${family}`,
        `save_key_config_${family}`,
        `save_light_config_${family}`,
      ]);
      expect(statuses(w)).toEqual([['success', 'Configuration synchronized successfully']]);
      expect(w.warnings).toEqual([]);
      // The save that the sync starts ends the busy state last.
      expect(busy_events(w)).toEqual(['header-loading', 'loading', 'loaded', 'loaded']);
    }
    expect(w.events.filter((e) => e.name === 'sync-btn-highlight').map((e) => e.payload)).toEqual([false]);
  });

  it('a flag left by an earlier sync keeps the pad from saving until the header saves', async () => {
    const w = pad_world('4k');
    useMainStore().need_check = true;
    await sync();
    expect(w.bridge.commands()).not.toContain('save_key_config_4k');
  });
});

describe('sync: what reaches the pad, and what the page shows afterwards', () => {
  const debounce = [
    { family: '4k', sent: 100, shown: 12.5 },
    { family: '3k', sent: 13, shown: 13 },
    { family: '21se', sent: 100, shown: 12.5 },
  ] as const;
  it.each(debounce)('$family: a debounce of 12.5 ms is sent as $sent and reads $shown', async ({ family, sent, shown }) => {
    const w = pad_world(family);
    const device = useDeviceStore();
    device.jitters_elimination_time = 12.5;
    device.max_brightness = 75;
    await sync();
    expect(sent_configs<Key4k>(w, `set_key_config_${family}`)[0].jitters_elimination_time).toBe(sent);
    expect(sent_configs<Light3k>(w, `set_light_config_${family}`)[0].max_brightness).toBe(38);
    expect(device.jitters_elimination_time).toBe(shown);
    expect(device.max_brightness).toBe(76);
  });

  it('4-key lighting: the fields without a control, a mode with no menu entry and a brightness of 0 go back as read', async () => {
    const light = light_4k({ lighting_mode: 1, lighting_mode_sleep: 2, max_brightness: 0, rainbow_speed: 0 });
    const w = pad_world('4k', { key: key_4k(), light });
    await sync();
    await sync();
    const sent = sent_configs<Light4k>(w, 'set_light_config_4k');
    expect(sent).toEqual([light, light]);
  });

  const se_modes = [
    { name: 'Solid stays Solid', mode: 3, sent: 3 },
    { name: 'Calibration is written as Off', mode: 1, sent: 0 },
    { name: 'Error is written as Off', mode: 2, sent: 0 },
  ];
  it.each(se_modes)('SE v2 light status: $name', async ({ mode, sent }) => {
    const w = pad_world('3k', { key: key_3k(), light: light_3k({ lighting_mode: mode }) });
    await sync();
    expect(sent_configs<Light3k>(w, 'set_light_config_3k')[0].lighting_mode).toBe(sent);
  });

  it('SE v2.1: a mode the list offers as well as one it does not pass unchanged', async () => {
    for (const mode of [7, 1]) {
      const w = pad_world('21se', { key: key_21se(), light: light_3k({ lighting_mode: mode }) });
      await sync();
      expect(sent_configs<Light3k>(w, 'set_light_config_21se')[0].lighting_mode).toBe(mode);
    }
  });

  it('key lists go out as six codes: the side button, the plain keys', async () => {
    const w3 = pad_world('3k');
    await sync();
    expect(sent_configs<Key3k>(w3, 'set_key_config_3k')[0].side_btn).toEqual([41, 0, 0, 0, 0, 0]);
    const w21 = pad_world('21se');
    await sync();
    expect(sent_configs<Key21se>(w21, 'set_key_config_21se')[0].normal_keys.map((k) => k.key_data)).toEqual([
      [4, 0, 0, 0, 0, 0],
      [5, 0, 0, 0, 0, 0],
      [0, 0, 0, 0, 0, 0],
    ]);
  });
});

describe('a failed command drops the connection and always ends the busy state', () => {
  const cases = [
    { name: 'sync, the light write refused', event: 'sync-config', failing: 'set_light_config_3k', sync: true },
    { name: 'sync, the save it started refused', event: 'sync-config', failing: 'save_light_config_3k', sync: false },
    { name: 'defaults', event: 'get-default-config', failing: 'get_default_light_config_3k', sync: false },
    { name: 'calibrate', event: 'calibration-key', failing: 'calibration_key_3k', sync: false },
    { name: 'save', event: 'save-config', failing: 'save_key_config_3k', sync: false },
  ] as const;
  it.each(cases)('$name', async ({ event, failing, sync }) => {
    const w = pad_world('3k', pad_records('3k'), { [failing]: fail('brinvex', 'config_data_check_failed') });
    event_bus.emit(event);
    await settle();
    const broke = w.events.filter((e) => e.name === 'connection-broke');
    expect(broke.map((e) => e.payload)).toEqual([{ type: 'brinvex', data: 'config_data_check_failed' }]);
    if (sync) {
      expect(statuses(w)).toEqual([['error', 'Configuration sync failed, error reason: Invalid configuration data']]);
      expect(event_names(w).slice(-2)).toEqual(['sync-btn-highlight', 'loaded']);
    }
    expect(event_names(w).at(-1)).toBe('loaded');
  });
});

describe('defaults, calibrate and save', () => {
  it('defaults replace what is edited, write nothing, and light up the sync button', async () => {
    const defaults: PadRecords = { key: key_4k({ jitters_elimination_time: 40 }), light: light_4k({ max_brightness: 10 }) };
    const w = pad_world('4k', pad_records('4k'), {
      get_default_key_config_4k: defaults.key,
      get_default_light_config_4k: defaults.light,
    });
    event_bus.emit('get-default-config');
    await settle();
    expect(w.bridge.commands()).toEqual(['get_default_key_config_4k', 'get_default_light_config_4k']);
    const device = useDeviceStore();
    expect(device.jitters_elimination_time).toBe(5);
    expect(device.max_brightness).toBe(20);
    expect(statuses(w)).toEqual([['success', 'Default values retrieved, sync to apply changes']]);
    expect(w.events.filter((e) => e.name === 'sync-btn-highlight').map((e) => e.payload)).toEqual([true]);
    expect(busy_events(w)).toEqual(['loading', 'loaded']);
  });

  it('calibrate calls the family command with no arguments and shows nothing of its own', async () => {
    const w = pad_world('21se');
    event_bus.emit('calibration-key');
    await settle();
    expect(w.bridge.calls.map((c) => [c.cmd, c.args])).toEqual([['calibration_key_21se', {}]]);
    expect(event_names(w).filter((n) => n !== 'calibration-key')).toEqual(['loading', 'loaded']);
  });

  it('save keeps keys, then lighting', async () => {
    const w = pad_world('4k');
    event_bus.emit('save-config');
    await settle();
    expect(w.bridge.commands()).toEqual(['save_key_config_4k', 'save_light_config_4k']);
    expect(statuses(w)).toEqual([['success', 'Configuration synchronized successfully']]);
  });
});

describe("another family's page answers only with its busy signals", () => {
  const cases = [
    { event: 'sync-config', events: ['header-loading', 'sync-btn-highlight', 'loaded'] },
    { event: 'get-default-config', events: ['loading', 'loaded'] },
    { event: 'save-config', events: ['loading', 'loaded'] },
    { event: 'calibration-key', events: ['loading', 'loaded'] },
  ] as const;
  it.each(cases)('$event', async ({ event, events }) => {
    const w = pad_world('3k', pad_records('3k'), {}, ['4k']);
    event_bus.emit(event);
    await settle();
    expect(w.bridge.commands()).toEqual([]);
    expect(event_names(w).filter((n) => n !== event)).toEqual(events);
  });
});
