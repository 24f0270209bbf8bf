// The one shared record of the connected device: which it is, what it reported, its configuration in
// the interface's units, and the mirrored values the settings controls show.
//
// Converters: a store_ converter gives a device-unit copy to send with a set command and leaves the
// store in interface units; an extract_ converter takes a configuration in device units (a get
// command's answer, or the copy that was just written) and puts its interface form into the store.
import { defineStore } from 'pinia';
import { computed, reactive, ref, toRefs } from 'vue';
import * as client from '../client/commands';
import type {
  DeviceInfo,
  DeviceInfoSerdi,
  DeviceKb,
  DeviceStatus,
  Key21se,
  Key3k,
  Key4k,
  Light21se,
  Light3k,
  Light4k,
} from '../client/types';
import { FAMILIES, family_entry, type Family } from '../device/families';
import { initial_mirrors, type Mirrors } from '../device/mirrors';
import { KEY_21SE, KEY_3K, KEY_4K, extract_pad_key, store_pad_key } from '../device/pad_key';
import { LIGHT_21SE, LIGHT_3K, LIGHT_4K, extract_pad_light, store_pad_light } from '../device/pad_light';
import { extract_tamsel, store_tamsel } from '../device/tamsel_config';

type PadKey = Key4k | Key3k | Key21se;
type PadLight = Light4k | Light3k | Light21se;

export const useDeviceStore = defineStore('device', () => {
  const connected = ref(false);
  const device_hid_info = ref<DeviceInfoSerdi>();
  const device_info = ref<DeviceInfo>();
  const device_status = ref<DeviceStatus>();
  const raw_config = ref<string>();
  const key_config = ref<PadKey>();
  const light_config = ref<PadLight>();
  const device_config = ref<DeviceKb>();
  const mirrors = reactive<Mirrors>(initial_mirrors());

  const entry = computed(() => family_entry(device_hid_info.value?.device_name));
  /** The family of the kept device-list entry; a boot-loader entry counts as its family. */
  const family = computed<Family | undefined>(() => entry.value?.family);
  const is_v2 = computed(() => family.value === '4k');
  const is_v2se = computed(() => family.value === '3k');
  const is_v21se = computed(() => family.value === '21se');
  const is_tamsel = computed(() => family.value === 'kb');

  /**
   * Connects the first device found, trying the 4-key pad, the SE v2 pad, the 64-key keyboard and the
   * SE v2.1 pad in turn, and reads its information. Answers the family found, or undefined.
   */
  async function try_connect(): Promise<Family | undefined> {
    for (const f of FAMILIES) {
      if (await f.connect()) {
        device_info.value = await f.get_device_info();
        return f.family;
      }
    }
    return undefined;
  }

  async function get_status(): Promise<void> {
    const f = entry.value;
    if (f) device_status.value = await f.get_device_status();
  }

  async function check_config_raw(): Promise<boolean> {
    const f = entry.value;
    return f ? f.check_raw_config(raw_config.value ?? '') : true;
  }

  async function save_config_raw(): Promise<void> {
    const f = entry.value;
    if (f) await f.save_raw_config(raw_config.value ?? '');
  }

  /** Reads the configuration of the connected family into the store, in interface units. */
  async function read_config(): Promise<void> {
    switch (family.value) {
      case '4k':
        extract_key_config_v2(await client.get_key_config_4k());
        extract_light_config_v2(await client.get_light_config_4k());
        break;
      case '3k':
        extract_key_config_v2se(await client.get_key_config_3k());
        extract_light_config_v2se(await client.get_light_config_3k());
        break;
      case '21se':
        extract_key_config_v21se(await client.get_key_config_21se());
        extract_light_config_v21se(await client.get_light_config_21se());
        break;
      case 'kb':
        extract_key_config_tamsel(await client.get_key_config_kb());
        break;
    }
  }

  /** Forgets the connected device; the configuration and mirrors stay until the next connect. */
  function disconnect(): void {
    connected.value = false;
    device_hid_info.value = undefined;
    device_info.value = undefined;
    raw_config.value = undefined;
    key_config.value = undefined;
    light_config.value = undefined;
  }

  function required<T>(value: T | undefined, what: string): T {
    if (value === undefined) throw new Error(`no ${what} to convert`);
    return value;
  }

  function take(found: Partial<Mirrors>): void {
    Object.assign(mirrors, found);
  }

  // 4-key pad
  function store_key_config_v2(): Key4k {
    return store_pad_key(KEY_4K, required(key_config.value as Key4k, 'key configuration'), mirrors);
  }
  function extract_key_config_v2(device: Key4k): void {
    const { config, mirrors: found } = extract_pad_key(KEY_4K, device);
    key_config.value = config;
    take(found);
  }
  function store_light_config_v2(): Light4k {
    return store_pad_light(LIGHT_4K, required(light_config.value as Light4k, 'light configuration'), mirrors);
  }
  function extract_light_config_v2(device: Light4k): void {
    const { config, mirrors: found } = extract_pad_light(LIGHT_4K, device);
    light_config.value = config;
    take(found);
  }

  // SE v2 pad
  function store_key_config_v2se(): Key3k {
    return store_pad_key(KEY_3K, required(key_config.value as Key3k, 'key configuration'), mirrors);
  }
  function extract_key_config_v2se(device: Key3k): void {
    const { config, mirrors: found } = extract_pad_key(KEY_3K, device);
    key_config.value = config;
    take(found);
  }
  function store_light_config_v2se(): Light3k {
    return store_pad_light(LIGHT_3K, required(light_config.value as Light3k, 'light configuration'), mirrors);
  }
  function extract_light_config_v2se(device: Light3k): void {
    const { config, mirrors: found } = extract_pad_light(LIGHT_3K, device);
    light_config.value = config;
    take(found);
  }

  // SE v2.1 pad
  function store_key_config_v21se(): Key21se {
    return store_pad_key(KEY_21SE, required(key_config.value as Key21se, 'key configuration'), mirrors);
  }
  function extract_key_config_v21se(device: Key21se): void {
    const { config, mirrors: found } = extract_pad_key(KEY_21SE, device);
    key_config.value = config;
    take(found);
  }
  function store_light_config_v21se(): Light21se {
    return store_pad_light(LIGHT_21SE, required(light_config.value as Light21se, 'light configuration'), mirrors);
  }
  function extract_light_config_v21se(device: Light21se): void {
    const { config, mirrors: found } = extract_pad_light(LIGHT_21SE, device);
    light_config.value = config;
    take(found);
  }

  // 64-key keyboard
  function store_key_config_tamsel(): DeviceKb {
    return store_tamsel(required(device_config.value, 'keyboard configuration'), mirrors);
  }
  function extract_key_config_tamsel(device: DeviceKb): void {
    const { config, mirrors: found } = extract_tamsel(device);
    device_config.value = config;
    take(found);
  }

  return {
    connected,
    device_hid_info,
    device_info,
    device_status,
    raw_config,
    key_config,
    light_config,
    device_config,
    ...toRefs(mirrors),
    family,
    is_v2,
    is_v2se,
    is_v21se,
    is_tamsel,
    try_connect,
    get_status,
    check_config_raw,
    save_config_raw,
    read_config,
    disconnect,
    store_key_config_v2,
    extract_key_config_v2,
    store_light_config_v2,
    extract_light_config_v2,
    store_key_config_v2se,
    extract_key_config_v2se,
    store_light_config_v2se,
    extract_light_config_v2se,
    store_key_config_v21se,
    extract_key_config_v21se,
    store_light_config_v21se,
    extract_light_config_v21se,
    store_key_config_tamsel,
    extract_key_config_tamsel,
  };
});
