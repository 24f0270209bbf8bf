// One function per command the interface calls, named after the command. Each sends its arguments as
// one object, resolves with the command's JSON result unchanged and rejects with its failure
// unchanged (a CommandError object, or a text of the bridge). Nothing is cached, retried, timed out or
// converted here: unit conversions are the device store's.
import { invoke } from '../platform';
import type {
  DebugValues21se,
  DebugValues3k,
  DeviceInfo,
  DeviceInfoSerdi,
  DeviceKb,
  DevicePreset,
  DeviceStatus,
  Key21se,
  Key3k,
  Key4k,
  KeyDebugRecord,
  KeyState,
  Light21se,
  Light3k,
  Light4k,
  Version,
} from './types';

const call = <T>(cmd: string, args: Record<string, unknown> = {}): Promise<T> => invoke<T>(cmd, args);

// 4-key pad
export const connect_4k = () => call<boolean>('connect_4k');
export const get_device_info_4k = () => call<DeviceInfo>('get_device_info_4k');
export const get_device_status_4k = () => call<DeviceStatus>('get_device_status_4k');
export const get_firmware_4k_version = () => call<string[]>('get_firmware_4k_version');
export const get_key_config_4k = () => call<Key4k>('get_key_config_4k');
export const get_default_key_config_4k = () => call<Key4k>('get_default_key_config_4k');
export const set_key_config_4k = (config: Key4k) => call<null>('set_key_config_4k', { config });
export const save_key_config_4k = () => call<null>('save_key_config_4k');
export const get_light_config_4k = () => call<Light4k>('get_light_config_4k');
export const get_default_light_config_4k = () => call<Light4k>('get_default_light_config_4k');
export const set_light_config_4k = (config: Light4k) => call<null>('set_light_config_4k', { config });
export const save_light_config_4k = () => call<null>('save_light_config_4k');
export const get_raw_config_4k = () => call<string>('get_raw_config_4k');
export const check_raw_config_4k = (config: string) => call<boolean>('check_raw_config_4k', { config });
export const save_raw_config_4k = (config: string) => call<null>('save_raw_config_4k', { config });
export const calibration_key_4k = () => call<null>('calibration_key_4k');
export const get_debug_value_4k = () => call<KeyDebugRecord[]>('get_debug_value_4k');
export const erase_firmware_4k = () => call<null>('erase_firmware_4k');

// SE v2 pad
export const connect_3k = () => call<boolean>('connect_3k');
export const get_device_info_3k = () => call<DeviceInfo>('get_device_info_3k');
export const get_device_status_3k = () => call<DeviceStatus>('get_device_status_3k');
export const get_firmware_3k_version = () => call<string[]>('get_firmware_3k_version');
export const get_key_config_3k = () => call<Key3k>('get_key_config_3k');
export const get_default_key_config_3k = () => call<Key3k>('get_default_key_config_3k');
export const set_key_config_3k = (config: Key3k) => call<null>('set_key_config_3k', { config });
export const save_key_config_3k = () => call<null>('save_key_config_3k');
export const get_light_config_3k = () => call<Light3k>('get_light_config_3k');
export const get_default_light_config_3k = () => call<Light3k>('get_default_light_config_3k');
export const set_light_config_3k = (config: Light3k) => call<null>('set_light_config_3k', { config });
export const save_light_config_3k = () => call<null>('save_light_config_3k');
export const get_raw_config_3k = () => call<string>('get_raw_config_3k');
export const check_raw_config_3k = (config: string) => call<boolean>('check_raw_config_3k', { config });
export const save_raw_config_3k = (config: string) => call<null>('save_raw_config_3k', { config });
export const calibration_key_3k = () => call<null>('calibration_key_3k');
export const get_debug_value_3k = () => call<DebugValues3k>('get_debug_value_3k');
export const clear_config_3k = () => call<null>('clear_config_3k');
export const reset_device_3k = () => call<null>('reset_device_3k');

// SE v2.1 pad
export const connect_21se = () => call<boolean>('connect_21se');
export const get_device_info_21se = () => call<DeviceInfo>('get_device_info_21se');
export const get_device_status_21se = () => call<DeviceStatus>('get_device_status_21se');
export const get_firmware_21se_version = () => call<string[]>('get_firmware_21se_version');
export const get_key_config_21se = () => call<Key21se>('get_key_config_21se');
export const get_default_key_config_21se = () => call<Key21se>('get_default_key_config_21se');
export const set_key_config_21se = (config: Key21se) => call<null>('set_key_config_21se', { config });
export const save_key_config_21se = () => call<null>('save_key_config_21se');
export const get_light_config_21se = () => call<Light21se>('get_light_config_21se');
export const get_default_light_config_21se = () => call<Light21se>('get_default_light_config_21se');
export const set_light_config_21se = (config: Light21se) => call<null>('set_light_config_21se', { config });
export const save_light_config_21se = () => call<null>('save_light_config_21se');
export const get_raw_config_21se = () => call<string>('get_raw_config_21se');
export const check_raw_config_21se = (config: string) => call<boolean>('check_raw_config_21se', { config });
export const save_raw_config_21se = (config: string) => call<null>('save_raw_config_21se', { config });
export const calibration_key_21se = () => call<null>('calibration_key_21se');
export const get_debug_value_21se = () => call<DebugValues21se>('get_debug_value_21se');
export const clear_config_21se = () => call<null>('clear_config_21se');
export const reset_device_21se = () => call<null>('reset_device_21se');

// 64-key keyboard
export const connect_kb = () => call<boolean>('connect_kb');
export const get_device_info_kb = () => call<DeviceInfo>('get_device_info_kb');
export const get_device_status_kb = () => call<DeviceStatus>('get_device_status_kb');
export const get_firmware_kb_version = () => call<string[]>('get_firmware_kb_version');
export const get_key_config_kb = () => call<DeviceKb>('get_key_config_kb');
export const get_default_key_config_kb = () => call<DeviceKb>('get_default_key_config_kb');
export const set_key_config_kb = (config: DeviceKb) => call<null>('set_key_config_kb', { config });
export const save_key_config_kb = () => call<null>('save_key_config_kb');
export const get_raw_config_kb = () => call<string>('get_raw_config_kb');
export const check_raw_config_kb = (config: string) => call<boolean>('check_raw_config_kb', { config });
export const save_raw_config_kb = (config: string) => call<null>('save_raw_config_kb', { config });
/** `keyIndexs`: key indices 0 to 63 in ascending order. */
export const calibration_key_kb = (keyIndexs: number[]) => call<null>('calibration_key_kb', { keyIndexs });
export const get_debug_value_kb = () => call<KeyDebugRecord[]>('get_debug_value_kb');
export const erase_firmware_kb = () => call<null>('erase_firmware_kb');
export const get_keystates_kb = () => call<KeyState[]>('get_keystates_kb');
export const get_key_calibrate_status_kb = () => call<boolean[]>('get_key_calibrate_status_kb');

// Presets of the 64-key keyboard
export const gen_preset_kb = (name: string, config: DeviceKb) => call<DevicePreset>('gen_preset_kb', { name, config });
export const load_preset_kb = (config: DeviceKb, preset: DevicePreset) =>
  call<DeviceKb>('load_preset_kb', { config, preset });
export const save_preset_to_file = (preset: DevicePreset) => call<null>('save_preset_to_file', { preset });
export const load_preset_from_file = () => call<DevicePreset | null>('load_preset_from_file');

// Device list, boot loader and upload
export const device_list = () => call<DeviceInfoSerdi[]>('device_list');
export const refresh_devices = () => call<boolean>('refresh_devices');
export const connect_device = (deviceInfo: DeviceInfoSerdi) => call<boolean>('connect_device', { deviceInfo });
export const connect_iap = () => call<null>('connect_iap');
/** `data`: the firmware image as byte values. Answers 0 for a rejected image, else its length. */
export const iap_start = (data: number[]) => call<number>('iap_start', { data });
/** Progress arrives as the event "iap_process" while this runs. */
export const iap_flush = () => call<null>('iap_flush');

// Program update, updater, theme
export const get_latest_version = () => call<Version[]>('get_latest_version');
export const check_update = (version: Version[]) => call<boolean>('check_update', { version });
export const open_update_url = (version: Version, str: string) => call<null>('open_update_url', { version, str });
export const update_firmware_call = () => call<null>('update_firmware_call');
export const get_theme = () => call<'light' | 'dark'>('get_theme');
