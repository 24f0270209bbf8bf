// The JSON shapes that cross the bridge, as the program reads and writes them. Configuration values
// are in the units the device stores; the device store converts them for the pages.

/** A one-byte keyboard usage (see keys/key_code.ts). */
export type KeyCodeNumber = number;

/** One key binding of the 64-key keyboard's layers. */
export type KeyValue =
  | { t: 'None' }
  | { t: 'Keyboard' | 'Custom' | 'Mouse' | 'Media'; c: number };

export interface Rgb {
  red: number;
  green: number;
  blue: number;
}

/** A travel key of the small pads; travel in percent, `key_data` exactly six codes (0 = empty). */
export interface PadKeyConfig {
  press_percentage: number;
  release_percentage: number;
  dead_zone: number;
  key_data: KeyCodeNumber[];
}

/** A plain key of the SE v2.1 pad. */
export interface NormalKeyConfig {
  key_data: KeyCodeNumber[];
}

/** A key of the 64-key keyboard; travel in half-percent steps. */
export interface RtKeyConfig {
  press_percentage: number;
  release_percentage: number;
  dead_zone: number;
  release_dead_zone: number;
  rt_enabled: boolean;
}

export interface SocdKeyPair {
  key1: number;
  key2: number;
}

/** Key part of the 4-key pad; debounce in eighths of a millisecond. */
export interface Key4k {
  keys: PadKeyConfig[];
  jitters_elimination_time: number;
  continuous_report: boolean;
  kalman_filter: boolean;
  enable_hs: boolean;
}

/** Key part of the SE v2 pad; debounce in whole milliseconds. */
export interface Key3k {
  keys: PadKeyConfig[];
  side_btn: KeyCodeNumber[];
  jitters_elimination_time: number;
  continuous_report: boolean;
  kalman_filter: boolean;
}

/** Key part of the SE v2.1 pad; debounce in eighths of a millisecond. */
export interface Key21se {
  hall_keys: PadKeyConfig[];
  normal_keys: NormalKeyConfig[];
  jitters_elimination_time: number;
  continuous_report: boolean;
  kalman_filter: boolean;
}

/** Lighting of the SE v2 and SE v2.1 pads; brightness is half the percent. */
export interface Light3k {
  led_colors: Rgb[];
  lighting_mode: number;
  max_brightness: number;
  sleep_time: number;
}

export type Light21se = Light3k;

/** Lighting of the 4-key pad. */
export interface Light4k {
  led_colors: Rgb[];
  lighting_mode: number;
  lighting_mode_sleep: number;
  max_brightness: number;
  sleep_time: number;
  rainbow_flow_speed: number;
  color_change_rate: number;
  is_flow_delay: boolean;
  rainbow_speed: number;
  breathing_speed: number;
  max_keep_time: number;
  min_keep_time: number;
  breaths_before_color_switch: number;
  rain_drop_speed: number;
  random_rain_chance: number;
  tap_to_glow_speed: number;
  max_lum_freeze_time: number;
  change_color_when_pressed: boolean;
  random_color_mode: boolean;
  speed_light_mode_speed: number;
  attenuation_speed: number;
  increase_difficulty: number;
  low_speed_color: Rgb;
  high_speed_color: Rgb;
}

/** The whole configuration of the 64-key keyboard. */
export interface DeviceKb {
  keys: RtKeyConfig[];
  normal_layer: KeyValue[];
  fn_layer: KeyValue[];
  jitters_elimination_time: number;
  high_reportrate: boolean;
  key_proof: boolean;
  auto_calibration: boolean;
  hall_filter: number;
  max_brightness: number;
  led_color: Rgb;
  socd_key_pairs: SocdKeyPair[];
}

export interface DeviceInfo {
  name: string;
  version: string;
}

/** What a device reports about itself; `light` is null on the 64-key keyboard. */
export interface DeviceStatus {
  key: boolean;
  light: boolean | null;
  hall: boolean;
  enabled: boolean;
}

/** 0 pressed, 1 released, 2 calibrating. */
export type KeyState = 0 | 1 | 2;

export interface KeyDebugRecord {
  adc_value: number;
  linear_value: number;
  press_percentage: number;
  key_state: KeyState;
}

export interface DebugValues3k {
  key: KeyDebugRecord[];
  btn: KeyState;
}

export interface DebugValues21se {
  keys: KeyDebugRecord[];
  btns: KeyState[];
}

/** One entry of the device list; sent back unchanged to connect a device. */
export interface DeviceInfoSerdi {
  path: number[];
  vendor_id: number;
  product_id: number;
  interface_number: number;
  device_name: string;
  firmware_version: string;
  serial_number: string | null;
}

export interface VersionPlatform {
  hash: string;
  url: string;
}

/** One release of the update manifest; the interface passes it back unchanged. */
export interface Version {
  version: string;
  infomation: {
    notes: string;
    date: string;
    platforms: {
      'macos-app': VersionPlatform | null;
      'linux-appimage': VersionPlatform | null;
      'windows-x86_64': VersionPlatform | null;
    };
  };
}

export interface DevicePresetKeyConfig {
  press_percentage: number;
  release_percentage: number;
  dead_zone: number;
  release_dead_zone: number;
  rt_enabled?: boolean | null;
}

export interface DevicePreset {
  id: string;
  name: string;
  device: { device_name: string; serial_number?: string | null };
  config: {
    key_layers?: { keys: KeyValue[] }[] | null;
    key_configs?: DevicePresetKeyConfig[] | null;
  };
}

export type CommandErrorType = 'iap' | 'brinvex' | 'network' | 'io' | 'device_not_found' | 'device_disconnected';

/** The failure value of a device or application command. */
export interface CommandError {
  type: CommandErrorType;
  data?: string;
}

/** [byte offset reached, phase: 1 programming, 2 verifying] */
export type IapProgress = [number, 1 | 2];
