// The four device families the interface serves, told apart by the name a device reports. The v3
// pad ("BrinvexV3") is listed by the program but served by none of them.
import * as client from '../client/commands';
import type { DeviceInfo, DeviceStatus } from '../client/types';

export type Family = '4k' | '3k' | 'kb' | '21se';

export interface FamilyEntry {
  family: Family;
  device_name: string;
  connect(): Promise<boolean>;
  get_device_info(): Promise<DeviceInfo>;
  get_device_status(): Promise<DeviceStatus>;
  get_firmware_versions(): Promise<string[]>;
  get_raw_config(): Promise<string>;
  check_raw_config(text: string): Promise<boolean>;
  save_raw_config(text: string): Promise<unknown>;
  /** Fetches the built-in default key configuration, writes it and has the device store it. */
  write_default_key_config(): Promise<void>;
  /** The same for the lighting; only the small pads have one. */
  write_default_light_config?(): Promise<void>;
}

async function write_default<C>(get: () => Promise<C>, set: (c: C) => Promise<unknown>, save: () => Promise<unknown>) {
  await set(await get());
  await save();
}

/** In the order in which families are tried: 4-key pad, SE v2 pad, 64-key keyboard, SE v2.1 pad. */
export const FAMILIES: readonly FamilyEntry[] = [
  {
    family: '4k',
    device_name: 'Brinvex',
    connect: client.connect_4k,
    get_device_info: client.get_device_info_4k,
    get_device_status: client.get_device_status_4k,
    get_firmware_versions: client.get_firmware_4k_version,
    get_raw_config: client.get_raw_config_4k,
    check_raw_config: client.check_raw_config_4k,
    save_raw_config: client.save_raw_config_4k,
    write_default_key_config: () =>
      write_default(client.get_default_key_config_4k, client.set_key_config_4k, client.save_key_config_4k),
    write_default_light_config: () =>
      write_default(client.get_default_light_config_4k, client.set_light_config_4k, client.save_light_config_4k),
  },
  {
    family: '3k',
    device_name: 'Brinvex SE v2',
    connect: client.connect_3k,
    get_device_info: client.get_device_info_3k,
    get_device_status: client.get_device_status_3k,
    get_firmware_versions: client.get_firmware_3k_version,
    get_raw_config: client.get_raw_config_3k,
    check_raw_config: client.check_raw_config_3k,
    save_raw_config: client.save_raw_config_3k,
    write_default_key_config: () =>
      write_default(client.get_default_key_config_3k, client.set_key_config_3k, client.save_key_config_3k),
    write_default_light_config: () =>
      write_default(client.get_default_light_config_3k, client.set_light_config_3k, client.save_light_config_3k),
  },
  {
    family: 'kb',
    device_name: 'Tamsel',
    connect: client.connect_kb,
    get_device_info: client.get_device_info_kb,
    get_device_status: client.get_device_status_kb,
    get_firmware_versions: client.get_firmware_kb_version,
    get_raw_config: client.get_raw_config_kb,
    check_raw_config: client.check_raw_config_kb,
    save_raw_config: client.save_raw_config_kb,
    write_default_key_config: () =>
      write_default(client.get_default_key_config_kb, client.set_key_config_kb, client.save_key_config_kb),
  },
  {
    family: '21se',
    device_name: 'Brinvex SE v2.1',
    connect: client.connect_21se,
    get_device_info: client.get_device_info_21se,
    get_device_status: client.get_device_status_21se,
    get_firmware_versions: client.get_firmware_21se_version,
    get_raw_config: client.get_raw_config_21se,
    check_raw_config: client.check_raw_config_21se,
    save_raw_config: client.save_raw_config_21se,
    write_default_key_config: () =>
      write_default(client.get_default_key_config_21se, client.set_key_config_21se, client.save_key_config_21se),
    write_default_light_config: () =>
      write_default(
        client.get_default_light_config_21se,
        client.set_light_config_21se,
        client.save_light_config_21se,
      ),
  },
];

/** The family whose device name is exactly `device_name`. */
export function family_entry(device_name: string | undefined): FamilyEntry | undefined {
  return FAMILIES.find((f) => f.device_name === device_name);
}
