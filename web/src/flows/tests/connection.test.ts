import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { device_kb, key_21se, key_3k, key_4k, light_3k, light_4k } from '../../device/tests/fixtures';
import { useDeviceStore } from '../../stores/device';
import { useMainStore } from '../../stores/main';
import { fail, type Answer } from '../../testing/fake_bridge';
import { t } from '../../i18n';
import { connect, connection_broke, reload_device_list } from '../connection';
import { entry, quiet_console, settle, statuses, world, type FlowWorld } from './setup';
import { event_bus } from '../../event_bus';

const SUPPORTED = { Brinvex: ['0.1.1'], 'Brinvex SE v2': ['0.1.1'], 'Brinvex SE v2.1': ['0.1.2'], Tamsel: ['0.1.3', '0.1.2'] };

interface FamilyCase {
  name: string;
  tag: string;
  version: string;
  key: unknown;
  light?: unknown;
}
const FAMILIES: FamilyCase[] = [
  { name: 'Brinvex', tag: '4k', version: '0.1.1', key: key_4k(), light: light_4k() },
  { name: 'Brinvex SE v2', tag: '3k', version: '0.1.1', key: key_3k(), light: light_3k() },
  { name: 'Brinvex SE v2.1', tag: '21se', version: '0.1.2', key: key_21se(), light: light_3k() },
  { name: 'Tamsel', tag: 'kb', version: '0.1.3', key: device_kb() },
];

function device_answers(f: FamilyCase, status: { key: boolean; light: boolean | null; hall: boolean }): Record<string, Answer> {
  const tag = f.tag;
  const answers: Record<string, Answer> = {
    connect_device: true,
    [`get_device_info_${tag}`]: { name: f.name, version: f.version },
    [`get_device_status_${tag}`]: { ...status, enabled: true },
    [`get_default_key_config_${tag}`]: f.key,
    [`set_key_config_${tag}`]: null,
    [`save_key_config_${tag}`]: null,
    [`get_key_config_${tag}`]: f.key,
    [`get_raw_config_${tag}`]: '[key]\n',
  };
  if (f.light) {
    Object.assign(answers, {
      [`get_default_light_config_${tag}`]: f.light,
      [`set_light_config_${tag}`]: null,
      [`save_light_config_${tag}`]: null,
      [`get_light_config_${tag}`]: f.light,
    });
  }
  return answers;
}

let w: FlowWorld;
function start_world(answers: Record<string, Answer>, ui_answers: boolean[] = []) {
  w = world(answers, ui_answers);
  useMainStore().firmware_versions = { ...SUPPORTED };
  return w;
}

beforeEach(() => quiet_console());
afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('connecting a supported device', () => {
  it.each(FAMILIES)('$name with nothing stored gets the defaults written and saved before it is read', async (f) => {
    start_world(device_answers(f, { key: false, light: f.light ? false : null, hall: true }));
    await connect(entry(f.name, f.version), w.ui);
    const tag = f.tag;
    const light_defaults = f.light ? [`get_default_light_config_${tag}`, `set_light_config_${tag}`, `save_light_config_${tag}`] : [];
    const light_read = f.light ? [`get_light_config_${tag}`] : [];
    expect(w.bridge.commands()).toEqual([
      'connect_device',
      `get_device_info_${tag}`,
      `get_device_status_${tag}`,
      `get_default_key_config_${tag}`,
      `set_key_config_${tag}`,
      `save_key_config_${tag}`,
      ...light_defaults,
      `get_key_config_${tag}`,
      ...light_read,
    ]);
    expect(w.bridge.calls.find((c) => c.cmd === `set_key_config_${tag}`)!.args).toEqual({ config: f.key });
    const device = useDeviceStore();
    expect(device.connected).toBe(true);
    expect(device.family).toBe(tag);
    expect(statuses(w).at(-1)).toEqual(['success', t('connected_device', { version: f.version })]);
    const sizes = w.bridge.calls.filter((c) => c.cmd === 'platform:window.set_size').map((c) => c.args);
    expect(sizes).toEqual(tag === 'kb' ? [{ width: 1200, height: 750 }] : []);
  });

  it.each(FAMILIES)('$name with a stored configuration is only read', async (f) => {
    start_world(device_answers(f, { key: true, light: f.light ? true : null, hall: true }));
    await connect(entry(f.name, f.version), w.ui);
    expect(w.bridge.commands().filter((c) => c.startsWith('set_') || c.startsWith('save_'))).toEqual([]);
    expect(useDeviceStore().connected).toBe(true);
  });

  it('the configuration arrives in interface units', async () => {
    start_world(device_answers(FAMILIES[3], { key: true, light: null, hall: true }));
    await connect(entry('Tamsel', '0.1.3'), w.ui);
    const device = useDeviceStore();
    expect(device.device_config!.keys[0].press_percentage).toBe(40);
    expect(device.max_brightness).toBe(74);
    expect(device.jitters_elimination_time).toBe(2);
  });

  it('sets the download address once the release list is known', async () => {
    start_world(device_answers(FAMILIES[0], { key: true, light: true, hall: true }));
    useMainStore().version_info = [];
    await connect(entry('Brinvex', '0.1.1'), w.ui);
    // The maker's site of the unit tests (vite.config.ts) with the core's form of its device page.
    expect(useMainStore().latest_firmware_download_url).toBe('https://maker.test/#device');
  });
});

describe('connecting fails or stops', () => {
  it('a device that cannot be opened: "Device not found" as the reason, nothing kept', async () => {
    start_world({ connect_device: false });
    await connect(entry('Brinvex', '0.1.1'), w.ui);
    expect(statuses(w)).toEqual([['error', t('connection_broke', { e: t('device_not_found') })]]);
    expect(useDeviceStore().device_hid_info).toBeUndefined();
    expect(w.bridge.commands()).toEqual(['connect_device']);
  });

  it('a v3 pad in developer mode is unsupported and stays kept, developer mode on', async () => {
    start_world({ connect_device: true });
    useMainStore().developer_mode = true;
    await connect(entry('BrinvexV3', '0.1.3'), w.ui);
    expect(statuses(w)).toEqual([['error', t('unknown_device')]]);
    expect(useDeviceStore().device_hid_info?.device_name).toBe('BrinvexV3');
    expect(useDeviceStore().connected).toBe(false);
    expect(useMainStore().developer_mode).toBe(true);
  });

  it('an unsupported firmware shows the firmware-update page', async () => {
    start_world(device_answers({ ...FAMILIES[1], version: '0.0.9' }, { key: true, light: true, hall: true }));
    await connect(entry('Brinvex SE v2', '0.0.9'), w.ui);
    expect(useMainStore().need_update_firmware).toBe(true);
    expect(statuses(w)).toEqual([['error', t('bad_firmware_version', { version: '0.0.9' })]]);
    expect(w.bridge.commands()).toEqual(['connect_device', 'get_device_info_3k']);
    expect(useDeviceStore().connected).toBe(false);
  });

  it('a failing write ends the connect through connection-broke with its error', async () => {
    start_world({ ...device_answers(FAMILIES[0], { key: false, light: true, hall: true }), set_key_config_4k: fail('brinvex', 'read_packet_failed') });
    event_bus.on('connection-broke', connection_broke);
    await connect(entry('Brinvex', '0.1.1'), w.ui);
    expect(w.events.filter((e) => e.name === 'connection-broke').map((e) => e.payload)).toEqual([{ type: 'brinvex', data: 'read_packet_failed' }]);
    expect(statuses(w).at(-1)).toEqual(['error', t('connection_broke', { e: t('read_packet_failed') })]);
    expect(useDeviceStore().connected).toBe(false);
    expect(useDeviceStore().device_hid_info).toBeUndefined();
  });
});

describe('developer mode', () => {
  it('skips the version test and reads the configuration text instead of the configuration', async () => {
    start_world(device_answers({ ...FAMILIES[2], version: '9.9.9' }, { key: false, light: false, hall: false }));
    useMainStore().developer_mode = true;
    await connect(entry('Brinvex SE v2.1', '9.9.9'), w.ui);
    expect(w.bridge.commands()).toEqual(['connect_device', 'get_device_info_21se', 'get_device_status_21se', 'get_raw_config_21se']);
    expect(useDeviceStore().raw_config).toBe('[key]\n');
    expect(useDeviceStore().connected).toBe(true);
    expect(w.questions).toEqual([]);
  });

  it('a configuration the firmware cannot give becomes the unsupported-configuration text', async () => {
    start_world({ ...device_answers(FAMILIES[3], { key: true, light: null, hall: true }), get_raw_config_kb: fail('brinvex', 'config_cbor_parse_failed') });
    useMainStore().developer_mode = true;
    await connect(entry('Tamsel', '0.1.3'), w.ui);
    expect(useDeviceStore().raw_config).toBe(t('unsupported_config'));
    expect(useDeviceStore().connected).toBe(true);
    // The keyboard keeps the small window in developer mode.
    expect(w.bridge.calls.some((c) => c.cmd === 'platform:window.set_size')).toBe(false);
  });

  it('any other failure of the text ends the connect', async () => {
    start_world({ ...device_answers(FAMILIES[3], { key: true, light: null, hall: true }), get_raw_config_kb: fail('brinvex', 'invalid_packet') });
    useMainStore().developer_mode = true;
    await connect(entry('Tamsel', '0.1.3'), w.ui);
    expect(w.events.filter((e) => e.name === 'connection-broke').map((e) => e.payload)).toEqual([{ type: 'brinvex', data: 'invalid_packet' }]);
  });
});

describe('an uncalibrated device', () => {
  it('a small pad asks, and Yes emits calibration-key', async () => {
    start_world(device_answers(FAMILIES[0], { key: true, light: true, hall: false }), [true]);
    await connect(entry('Brinvex', '0.1.1'), w.ui);
    await settle();
    expect(w.questions.map((q) => q.content)).toEqual([t('device_cali_warn')]);
    expect(w.events.map((e) => e.name)).toContain('calibration-key');
  });

  it('a small pad answered No does nothing', async () => {
    start_world(device_answers(FAMILIES[1], { key: true, light: true, hall: false }), [false]);
    await connect(entry('Brinvex SE v2', '0.1.1'), w.ui);
    await settle();
    expect(w.events.map((e) => e.name)).not.toContain('calibration-key');
  });

  it('the 64-key keyboard gets a toast', async () => {
    start_world(device_answers(FAMILIES[3], { key: true, light: null, hall: false }));
    await connect(entry('Tamsel', '0.1.3'), w.ui);
    expect(w.warnings).toEqual([t('device_cali_suggest')]);
    expect(w.questions).toEqual([]);
  });
});

describe('reloading the list', () => {
  const kept = entry('Brinvex', '0.1.1', [1, 2, 3]);
  const cases = [
    { name: 'the kept device still listed', listed: [entry('Tamsel', '0.1.3', [9]), kept], broke: false },
    { name: 'the kept device gone', listed: [entry('Tamsel', '0.1.3', [9])], broke: true },
    { name: 'another path with the same ids', listed: [{ ...kept, path: [1, 2, 4] }], broke: true },
    { name: 'a longer path', listed: [{ ...kept, path: [1, 2, 3, 0] }], broke: true },
    { name: 'another product id', listed: [{ ...kept, product_id: 0xfe08 }], broke: true },
    { name: 'another serial number and interface', listed: [{ ...kept, serial_number: 'X', interface_number: 2 }], broke: false },
  ];
  it.each(cases)('$name', async ({ listed, broke }) => {
    start_world({ device_list: listed });
    useDeviceStore().device_hid_info = kept;
    await reload_device_list();
    expect(useMainStore().device_list).toEqual(listed);
    const broken = w.events.filter((e) => e.name === 'connection-broke').map((e) => e.payload);
    expect(broken).toEqual(broke ? [{ type: 'device_disconnected' }] : []);
  });

  it('a failing list leaves the previous one and clears the guard', async () => {
    start_world({ device_list: fail('io', 'x') });
    useMainStore().device_list = [kept];
    await reload_device_list();
    expect(useMainStore().device_list).toEqual([kept]);
    expect(useMainStore().refreshing_device_list).toBe(false);
  });

  it('one reload at a time', async () => {
    let release!: (v: unknown) => void;
    start_world({ device_list: () => new Promise((r) => (release = r)) });
    const first = reload_device_list();
    await reload_device_list();
    release([]);
    await first;
    expect(w.bridge.commands()).toEqual(['device_list']);
    expect(useMainStore().refreshing_device_list).toBe(false);
  });
});

describe('connection-broke', () => {
  it('drops the device, the developer and upload modes, and sizes the window back', () => {
    start_world({});
    const device = useDeviceStore();
    const main = useMainStore();
    Object.assign(device, { connected: true, device_hid_info: entry('Tamsel', '0.1.3'), device_info: { name: 'Tamsel', version: '0.1.3' }, raw_config: 'x', device_status: { key: true, light: null, hall: true, enabled: true } });
    Object.assign(main, { developer_mode: true, iap_connected: true, debug_mode: true, need_check: true });
    connection_broke({ type: 'device_disconnected' });
    expect([device.connected, device.device_hid_info, device.device_info, device.raw_config]).toEqual([false, undefined, undefined, undefined]);
    expect([main.developer_mode, main.iap_connected]).toEqual([false, false]);
    // what the Part keeps: the status, the debug table and the pending save
    expect([device.device_status?.key, main.debug_mode, main.need_check]).toEqual([true, true, true]);
    expect(statuses(w)).toEqual([['error', t('connection_broke', { e: t('device_disconnected') })]]);
    expect(w.bridge.calls.filter((c) => c.cmd === 'platform:window.set_size').map((c) => c.args)).toEqual([{ width: 800, height: 600 }]);
  });

  it('with no failure shows nothing', () => {
    start_world({});
    connection_broke(null);
    expect(statuses(w)).toEqual([]);
  });

  const console_cases = [
    { name: 'a command error', failure: { type: 'device_disconnected' }, line: 'the connection broke: Device not connected' },
    { name: 'a device text', failure: { type: 'brinvex', data: '校准轴体出错' }, line: 'the connection broke: 校准轴体出错' },
    { name: 'a text of the bridge', failure: 'invalid args `config`', line: 'the connection broke: invalid args `config`' },
  ];
  it.each(console_cases)('writes $name to the console as the text shown', ({ failure, line }) => {
    start_world({});
    connection_broke(failure);
    expect(vi.mocked(console.error).mock.calls.at(-1)).toEqual([line]);
  });
});
