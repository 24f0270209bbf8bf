import { createPinia, setActivePinia } from 'pinia';
import { beforeEach, describe, expect, it } from 'vitest';
import type { DeviceKb, Key21se, Key3k, Key4k, Light3k, Light4k } from '../../client/types';
import { useDeviceStore } from '../../stores/device';
import { OnOff } from '../on_off';
import { device_kb, key_21se, key_3k, key_4k, light_3k, light_4k } from './fixtures';

let store: ReturnType<typeof useDeviceStore>;
beforeEach(() => {
  setActivePinia(createPinia());
  store = useDeviceStore();
});

describe('key lists: six codes on the device, only the set ones in the interface', () => {
  const cases: { name: string; shown: number[]; sent: number[] }[] = [
    { name: 'two codes are padded with zeros', shown: [4, 5], sent: [4, 5, 0, 0, 0, 0] },
    { name: 'no code is six zeros', shown: [], sent: [0, 0, 0, 0, 0, 0] },
    { name: 'seven codes are cut to the first six', shown: [231, 230, 229, 228, 227, 226, 225], sent: [231, 230, 229, 228, 227, 226] },
  ];
  it.each(cases)('4-key key data: $name', ({ shown, sent }) => {
    store.extract_key_config_v2(key_4k());
    (store.key_config as Key4k).keys[1].key_data = shown;
    expect(store.store_key_config_v2().keys[1].key_data).toEqual(sent);
  });

  it('zeros anywhere in a device list are dropped when read', () => {
    store.extract_key_config_v2(key_4k({ keys: key_4k().keys.map((k) => ({ ...k, key_data: [0, 4, 0, 5, 0, 0] })) }));
    expect((store.key_config as Key4k).keys.map((k) => k.key_data)).toEqual([[4, 5], [4, 5], [4, 5], [4, 5]]);
  });

  it('the SE v2 side button and every list of the SE v2.1 pad go both ways', () => {
    store.extract_key_config_v2se(key_3k({ side_btn: [0, 0, 224, 0, 6, 0] }));
    const se = store.key_config as Key3k;
    expect(se.side_btn).toEqual([224, 6]);
    se.side_btn = [41];
    se.keys[2].key_data = [];
    const sent = store.store_key_config_v2se();
    expect(sent.side_btn).toEqual([41, 0, 0, 0, 0, 0]);
    expect(sent.keys[2].key_data).toEqual([0, 0, 0, 0, 0, 0]);

    store.extract_key_config_v21se(key_21se());
    const se21 = store.key_config as Key21se;
    expect(se21.normal_keys.map((k) => k.key_data)).toEqual([[4], [5], []]);
    expect(se21.hall_keys[0].key_data).toEqual([29]);
    se21.normal_keys[2].key_data = [7, 8];
    const sent21 = store.store_key_config_v21se();
    expect(sent21.normal_keys[2].key_data).toEqual([7, 8, 0, 0, 0, 0]);
    expect(sent21.hall_keys[0].key_data).toEqual([29, 0, 0, 0, 0, 0]);
  });
});

type Store = ReturnType<typeof useDeviceStore>;

/** Each family's read (device units in), and its write (device units out) of key and lighting parts. */
const FAMILY_CONVERTERS = {
  '4k': {
    read: (s: Store) => (s.extract_key_config_v2(key_4k()), s.extract_light_config_v2(light_4k())),
    write: (s: Store) => ({ key: s.store_key_config_v2(), light: s.store_light_config_v2() }),
    reread: (s: Store, sent: { key: Key4k; light: Light4k }) => (s.extract_key_config_v2(sent.key), s.extract_light_config_v2(sent.light)),
  },
  '3k': {
    read: (s: Store) => (s.extract_key_config_v2se(key_3k()), s.extract_light_config_v2se(light_3k())),
    write: (s: Store) => ({ key: s.store_key_config_v2se(), light: s.store_light_config_v2se() }),
    reread: (s: Store, sent: { key: Key3k; light: Light3k }) => (s.extract_key_config_v2se(sent.key), s.extract_light_config_v2se(sent.light)),
  },
  '21se': {
    read: (s: Store) => (s.extract_key_config_v21se(key_21se()), s.extract_light_config_v21se(light_3k())),
    write: (s: Store) => ({ key: s.store_key_config_v21se(), light: s.store_light_config_v21se() }),
    reread: (s: Store, sent: { key: Key21se; light: Light3k }) => (s.extract_key_config_v21se(sent.key), s.extract_light_config_v21se(sent.light)),
  },
  kb: {
    read: (s: Store) => s.extract_key_config_tamsel(device_kb()),
    // one record holds both
    write: (s: Store) => {
      const all = s.store_key_config_tamsel();
      return { key: all, light: all };
    },
    reread: (s: Store, sent: { key: DeviceKb }) => s.extract_key_config_tamsel(sent.key),
  },
};

/** Writes `shown` as the mirror, sends it, reads the sent copy back: what the device got and what shows. */
function round_trip(family: keyof typeof FAMILY_CONVERTERS, field: 'jitters_elimination_time' | 'max_brightness', shown: number) {
  const converters = FAMILY_CONVERTERS[family] as unknown as {
    read(s: Store): void;
    write(s: Store): { key: Record<string, number>; light: Record<string, number> };
    reread(s: Store, sent: unknown): void;
  };
  converters.read(store);
  store[field] = shown;
  const sent = converters.write(store);
  converters.reread(store, sent);
  return { sent: (field === 'max_brightness' ? sent.light : sent.key)[field], shown_after: store[field] };
}

describe('debounce time: milliseconds in the interface', () => {
  const cases = [
    { name: 'SE v2 in whole ms, 2.5 rounds up', family: '3k', shown: 2.5, sent: 3, after: 3 },
    { name: 'SE v2 in whole ms, 2.4 rounds down', family: '3k', shown: 2.4, sent: 2, after: 2 },
    { name: '4-key pad in eighths, 2.5 ms', family: '4k', shown: 2.5, sent: 20, after: 2.5 },
    { name: '4-key pad in eighths, 0.1 ms', family: '4k', shown: 0.1, sent: 1, after: 0.125 },
    { name: 'SE v2.1 in eighths, 0.1 ms', family: '21se', shown: 0.1, sent: 1, after: 0.125 },
    { name: '64-key keyboard in eighths, 2.5 ms', family: 'kb', shown: 2.5, sent: 20, after: 2.5 },
    { name: '64-key keyboard in eighths, 0.0625 ms is half an eighth, rounded up', family: 'kb', shown: 0.0625, sent: 1, after: 0.125 },
  ] as const;
  it.each(cases)('$name', ({ family, shown, sent, after }) => {
    expect(round_trip(family, 'jitters_elimination_time', shown)).toEqual({ sent, shown_after: after });
  });
});

describe('brightness: percent in the interface, half of it on the device', () => {
  const cases = [
    { name: '4-key pad rounds 37.5 up', family: '4k', shown: 75, sent: 38, after: 76 },
    { name: 'SE v2 rounds 37.5 up', family: '3k', shown: 75, sent: 38, after: 76 },
    { name: 'SE v2.1 rounds 37.5 up', family: '21se', shown: 75, sent: 38, after: 76 },
    { name: 'SE v2 keeps an even percent', family: '3k', shown: 100, sent: 50, after: 100 },
    { name: '64-key keyboard floors 37.5', family: 'kb', shown: 75, sent: 37, after: 74 },
  ] as const;
  it.each(cases)('$name', ({ family, shown, sent, after }) => {
    expect(round_trip(family, 'max_brightness', shown)).toEqual({ sent, shown_after: after });
  });
});

describe('64-key travel: percent in half steps in the interface, twice that on the device', () => {
  it('a device value 7 shows as 3.5 in each of the four travel fields', () => {
    store.extract_key_config_tamsel(device_kb({ keys: device_kb().keys.map((k) => ({ ...k, press_percentage: 7, release_percentage: 7, dead_zone: 7, release_dead_zone: 7 })) }));
    const { press_percentage, release_percentage, dead_zone, release_dead_zone } = (store.device_config as DeviceKb).keys[5];
    expect([press_percentage, release_percentage, dead_zone, release_dead_zone]).toEqual([3.5, 3.5, 3.5, 3.5]);
  });

  it('0.75 is sent as 1 and shows as 0.5 afterwards', () => {
    store.extract_key_config_tamsel(device_kb());
    const key = (store.device_config as DeviceKb).keys[0];
    Object.assign(key, { press_percentage: 0.75, release_percentage: 0.75, dead_zone: 0.75, release_dead_zone: 0.75 });
    const sent = store.store_key_config_tamsel();
    expect(sent.keys[0]).toMatchObject({ press_percentage: 1, release_percentage: 1, dead_zone: 1, release_dead_zone: 1 });
    store.extract_key_config_tamsel(sent);
    expect((store.device_config as DeviceKb).keys[0]).toMatchObject({ press_percentage: 0.5, dead_zone: 0.5 });
  });

  it('layers, rapid-trigger switches and SOCD pairs pass unchanged', () => {
    const device = device_kb();
    store.extract_key_config_tamsel(device);
    const sent = store.store_key_config_tamsel();
    expect(sent.normal_layer).toEqual(device.normal_layer);
    expect(sent.fn_layer).toEqual(device.fn_layer);
    expect(sent.socd_key_pairs).toEqual(device.socd_key_pairs);
    expect(sent.keys.map((k) => k.rt_enabled)).toEqual(device.keys.map((k) => k.rt_enabled));
    expect(sent).toEqual(device);
  });
});

describe('the store keeps interface units whatever happens to a write', () => {
  it('two syncs in a row, or a sync whose write failed, send the same device values', () => {
    store.extract_key_config_tamsel(device_kb());
    (store.device_config as DeviceKb).keys[0].press_percentage = 1.5;
    const first = store.store_key_config_tamsel();
    // no extract: the write failed, or a second sync starts before the first has ended
    const second = store.store_key_config_tamsel();
    expect(second).toEqual(first);
    expect(first.keys[0].press_percentage).toBe(3);
    expect((store.device_config as DeviceKb).keys[0].press_percentage).toBe(1.5);

    store.extract_key_config_v2(key_4k());
    store.jitters_elimination_time = 2.5;
    expect(store.store_key_config_v2().jitters_elimination_time).toBe(20);
    expect(store.store_key_config_v2().jitters_elimination_time).toBe(20);
    expect((store.key_config as Key4k).keys[0].key_data).toEqual([29]);
  });
});

describe('flags: booleans on the device, On or Off in the interface', () => {
  const cases = [
    { name: '4-key continuous report', family: '4k', mirror: 'continuous_report', field: 'continuous_report' },
    { name: '4-key Hall filter', family: '4k', mirror: 'kalman_filter', field: 'kalman_filter' },
    { name: '4-key high-speed USB', family: '4k', mirror: 'enable_hs', field: 'enable_hs' },
    { name: 'SE v2 continuous report', family: '3k', mirror: 'continuous_report', field: 'continuous_report' },
    { name: 'SE v2 Hall filter', family: '3k', mirror: 'kalman_filter', field: 'kalman_filter' },
    { name: 'SE v2.1 continuous report', family: '21se', mirror: 'continuous_report', field: 'continuous_report' },
    { name: 'SE v2.1 Hall filter', family: '21se', mirror: 'kalman_filter', field: 'kalman_filter' },
    { name: '64-key high report rate', family: 'kb', mirror: 'enable_hs', field: 'high_reportrate' },
    { name: '64-key bottom-out guard', family: 'kb', mirror: 'key_proof', field: 'key_proof' },
    { name: '64-key auto calibration', family: 'kb', mirror: 'auto_calibration', field: 'auto_calibration' },
    { name: '4-key change colour on press', family: '4k light', mirror: 'change_color_when_pressed', field: 'change_color_when_pressed' },
    { name: '4-key random colour', family: '4k light', mirror: 'random_color_mode', field: 'random_color_mode' },
    { name: '4-key flow delay', family: '4k light', mirror: 'is_flow_delay', field: 'is_flow_delay' },
  ] as const;
  function read_and_send(family: string, field: string, device_value: boolean, mirror: string): { shown: unknown; sent: unknown } {
    const s = store as unknown as Record<string, unknown>;
    const flip = (shown: unknown) => (s[mirror] = shown === OnOff.On ? OnOff.Off : OnOff.On);
    switch (family) {
      case '4k': {
        store.extract_key_config_v2({ ...key_4k(), [field]: device_value });
        const shown = s[mirror];
        flip(shown);
        return { shown, sent: (store.store_key_config_v2() as unknown as Record<string, unknown>)[field] };
      }
      case '3k': {
        store.extract_key_config_v2se({ ...key_3k(), [field]: device_value });
        const shown = s[mirror];
        flip(shown);
        return { shown, sent: (store.store_key_config_v2se() as unknown as Record<string, unknown>)[field] };
      }
      case '21se': {
        store.extract_key_config_v21se({ ...key_21se(), [field]: device_value });
        const shown = s[mirror];
        flip(shown);
        return { shown, sent: (store.store_key_config_v21se() as unknown as Record<string, unknown>)[field] };
      }
      case 'kb': {
        store.extract_key_config_tamsel({ ...device_kb(), [field]: device_value });
        const shown = s[mirror];
        flip(shown);
        return { shown, sent: (store.store_key_config_tamsel() as unknown as Record<string, unknown>)[field] };
      }
      default: {
        store.extract_light_config_v2({ ...light_4k(), [field]: device_value });
        const shown = s[mirror];
        flip(shown);
        return { shown, sent: (store.store_light_config_v2() as unknown as Record<string, unknown>)[field] };
      }
    }
  }
  it.each(cases)('$name', ({ family, mirror, field }) => {
    expect(read_and_send(family, field, true, mirror)).toEqual({ shown: OnOff.On, sent: false });
    expect(read_and_send(family, field, false, mirror)).toEqual({ shown: OnOff.Off, sent: true });
  });
});

describe('lighting', () => {
  it('4-key pad: colours as texts, the speed colours too, every other field unchanged', () => {
    const device = light_4k();
    store.extract_light_config_v2(device);
    expect(store.led_colors).toEqual(['#FF0000', '#00FF00', '#0000FF', '#0A141E']);
    expect([store.low_speed_color, store.high_speed_color]).toEqual(['#010203', '#FAFBFC']);
    store.led_colors[3] = '#0aff00';
    store.high_speed_color = 'nonsense';
    const sent = store.store_light_config_v2();
    expect(sent.led_colors[3]).toEqual({ red: 10, green: 255, blue: 0 });
    expect(sent.high_speed_color).toEqual({ red: 0, green: 0, blue: 0 });
    const unchanged = (l: object) => ({ ...l, led_colors: undefined, high_speed_color: undefined });
    expect(unchanged(sent)).toEqual(unchanged(device));
  });

  const se_modes = [
    { name: 'Solid shows lighting on and is written back as Solid', mode: 3, shown: OnOff.On, sent: 3 },
    { name: 'Off shows lighting off', mode: 0, shown: OnOff.Off, sent: 0 },
    { name: 'Calibration shows lighting off and is written back as off', mode: 1, shown: OnOff.Off, sent: 0 },
    { name: 'Error shows lighting off and is written back as off', mode: 2, shown: OnOff.Off, sent: 0 },
  ];
  it.each(se_modes)('SE v2 lighting mode: $name', ({ mode, shown, sent }) => {
    store.extract_light_config_v2se(light_3k({ lighting_mode: mode }));
    expect(store.enable_light).toBe(shown);
    expect(store.store_light_config_v2se().lighting_mode).toBe(sent);
  });

  it('SE v2.1: the lighting mode and sleep time pass unchanged', () => {
    store.extract_light_config_v21se(light_3k({ lighting_mode: 9, sleep_time: 1234 }));
    (store.light_config as Light3k).lighting_mode = 10;
    const sent = store.store_light_config_v21se();
    expect([sent.lighting_mode, sent.sleep_time]).toEqual([10, 1234]);
  });

  it('64-key keyboard: one colour text, written from the first entry', () => {
    store.extract_key_config_tamsel(device_kb());
    expect(store.led_colors).toEqual(['#102030']);
    store.led_colors = ['#FFFFFF', '#000000'];
    expect(store.store_key_config_tamsel().led_color).toEqual({ red: 255, green: 255, blue: 255 });
  });

  it('64-key keyboard: the filter level passes as a number', () => {
    store.extract_key_config_tamsel(device_kb({ hall_filter: 3 }));
    expect(store.hall_filter).toBe(3);
    store.hall_filter = 1;
    expect(store.store_key_config_tamsel().hall_filter).toBe(1);
  });
});

describe('converting nothing', () => {
  it('a store_ converter before any read fails with a text instead of sending a broken record', () => {
    expect(() => store.store_key_config_v2()).toThrow('no key configuration to convert');
    expect(() => store.store_light_config_v2se()).toThrow('no light configuration to convert');
    expect(() => store.store_key_config_tamsel()).toThrow('no keyboard configuration to convert');
  });
});

