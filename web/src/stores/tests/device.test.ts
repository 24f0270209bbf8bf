import { createPinia, setActivePinia } from 'pinia';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { FakeBridge, fail, remove_bridge, type Answer } from '../../testing/fake_bridge';
import { useDeviceStore } from '../device';

const listed = (device_name: string) => ({
  path: [1],
  vendor_id: 0x5d3e,
  product_id: 1,
  interface_number: 0,
  device_name,
  firmware_version: '0.1.1',
  serial_number: null,
});

let bridge: FakeBridge;
function setup(answers: Record<string, Answer>) {
  bridge = new FakeBridge(answers).install();
  return useDeviceStore();
}
beforeEach(() => setActivePinia(createPinia()));
afterEach(() => remove_bridge());

describe('family tests', () => {
  const cases = [
    { name: 'Brinvex', family: '4k', tests: [true, false, false, false] },
    { name: 'Brinvex SE v2', family: '3k', tests: [false, true, false, false] },
    { name: 'Brinvex SE v2.1', family: '21se', tests: [false, false, true, false] },
    { name: 'Tamsel', family: 'kb', tests: [false, false, false, true] },
    { name: 'BrinvexV3', family: undefined, tests: [false, false, false, false] },
    { name: 'tamsel', family: undefined, tests: [false, false, false, false] },
  ];
  it.each(cases)('$name', ({ name, family, tests }) => {
    const store = setup({});
    store.device_hid_info = listed(name);
    expect(store.family).toBe(family);
    expect([store.is_v2, store.is_v2se, store.is_v21se, store.is_tamsel]).toEqual(tests);
  });
});

describe('try_connect', () => {
  it('with only an SE v2 pad stops at it and reads its information', async () => {
    const store = setup({ connect_4k: false, connect_3k: true, get_device_info_3k: { name: 'Brinvex SE v2', version: '0.1.1' } });
    expect(await store.try_connect()).toBe('3k');
    expect(bridge.commands()).toEqual(['connect_4k', 'connect_3k', 'get_device_info_3k']);
    expect(store.device_info).toEqual({ name: 'Brinvex SE v2', version: '0.1.1' });
    expect([store.device_hid_info, store.connected]).toEqual([undefined, false]);
  });

  it('tries the keyboard before the SE v2.1 pad and answers nothing when all are absent', async () => {
    const store = setup({ connect_4k: false, connect_3k: false, connect_kb: false, connect_21se: false });
    store.device_info = { name: 'old', version: '1' };
    expect(await store.try_connect()).toBeUndefined();
    expect(bridge.commands()).toEqual(['connect_4k', 'connect_3k', 'connect_kb', 'connect_21se']);
    expect(store.device_info).toEqual({ name: 'old', version: '1' });
  });

  it('a failing information read fails the whole operation', async () => {
    const store = setup({ connect_4k: true, get_device_info_4k: fail('brinvex', 'read_packet_failed') });
    await expect(store.try_connect()).rejects.toEqual({ type: 'brinvex', data: 'read_packet_failed' });
  });
});

describe('with no device connected', () => {
  it('get_status changes nothing, the text check answers true and the text save sends nothing', async () => {
    const store = setup({});
    await store.get_status();
    expect(store.device_status).toBeUndefined();
    expect(await store.check_config_raw()).toBe(true);
    await store.save_config_raw();
    expect(bridge.commands()).toEqual([]);
  });
});

describe('with a device connected', () => {
  it('the status, the text check and the text save go to its family', async () => {
    const status = { key: true, light: null, hall: false, enabled: true };
    const store = setup({ get_device_status_kb: status, check_raw_config_kb: false, save_raw_config_kb: null });
    store.device_hid_info = listed('Tamsel');
    store.raw_config = '[key]';
    await store.get_status();
    expect(store.device_status).toEqual(status);
    expect(await store.check_config_raw()).toBe(false);
    await store.save_config_raw();
    expect(bridge.calls.map((c) => [c.cmd, c.args])).toEqual([
      ['get_device_status_kb', {}],
      ['check_raw_config_kb', { config: '[key]' }],
      ['save_raw_config_kb', { config: '[key]' }],
    ]);
  });
});
