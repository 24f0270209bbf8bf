// Configurations in device units, as the program answers them, with fields a test may override.
import type { DeviceKb, Key21se, Key3k, Key4k, Light3k, Light4k, PadKeyConfig, RtKeyConfig } from '../../client/types';

const pad_key = (key_data: number[]): PadKeyConfig => ({
  press_percentage: 40,
  release_percentage: 30,
  dead_zone: 8,
  key_data,
});

export const key_4k = (over: Partial<Key4k> = {}): Key4k => ({
  keys: [pad_key([29, 0, 0, 0, 0, 0]), pad_key([27, 0, 0, 0, 0, 0]), pad_key([6, 0, 0, 0, 0, 0]), pad_key([25, 0, 0, 0, 0, 0])],
  jitters_elimination_time: 16,
  continuous_report: false,
  kalman_filter: true,
  enable_hs: true,
  ...over,
});

export const key_3k = (over: Partial<Key3k> = {}): Key3k => ({
  keys: [pad_key([29, 0, 0, 0, 0, 0]), pad_key([27, 0, 0, 0, 0, 0]), pad_key([6, 0, 0, 0, 0, 0])],
  side_btn: [41, 0, 0, 0, 0, 0],
  jitters_elimination_time: 2,
  continuous_report: true,
  kalman_filter: false,
  ...over,
});

export const key_21se = (over: Partial<Key21se> = {}): Key21se => ({
  hall_keys: [pad_key([29, 0, 0, 0, 0, 0]), pad_key([27, 0, 0, 0, 0, 0]), pad_key([6, 0, 0, 0, 0, 0])],
  normal_keys: [{ key_data: [4, 0, 0, 0, 0, 0] }, { key_data: [0, 0, 0, 0, 0, 5] }, { key_data: [0, 0, 0, 0, 0, 0] }],
  jitters_elimination_time: 8,
  continuous_report: false,
  kalman_filter: false,
  ...over,
});

export const light_3k = (over: Partial<Light3k> = {}): Light3k => ({
  led_colors: [
    { red: 255, green: 0, blue: 0 },
    { red: 0, green: 255, blue: 0 },
    { red: 0, green: 0, blue: 255 },
  ],
  lighting_mode: 3,
  max_brightness: 25,
  sleep_time: 300,
  ...over,
});

export const light_4k = (over: Partial<Light4k> = {}): Light4k => ({
  led_colors: [
    { red: 255, green: 0, blue: 0 },
    { red: 0, green: 255, blue: 0 },
    { red: 0, green: 0, blue: 255 },
    { red: 10, green: 20, blue: 30 },
  ],
  lighting_mode: 5,
  lighting_mode_sleep: 0,
  max_brightness: 40,
  sleep_time: 600,
  rainbow_flow_speed: 11,
  color_change_rate: 12,
  is_flow_delay: true,
  rainbow_speed: 13,
  breathing_speed: 14,
  max_keep_time: 15,
  min_keep_time: 16,
  breaths_before_color_switch: 17,
  rain_drop_speed: 18,
  random_rain_chance: 19,
  tap_to_glow_speed: 20,
  max_lum_freeze_time: 21,
  change_color_when_pressed: false,
  random_color_mode: true,
  speed_light_mode_speed: 22,
  attenuation_speed: 23,
  increase_difficulty: 24,
  low_speed_color: { red: 1, green: 2, blue: 3 },
  high_speed_color: { red: 250, green: 251, blue: 252 },
  ...over,
});

const rt_key = (i: number): RtKeyConfig => ({
  press_percentage: 80,
  release_percentage: 60,
  dead_zone: 10,
  release_dead_zone: 7,
  rt_enabled: i % 2 === 0,
});

export const device_kb = (over: Partial<DeviceKb> = {}): DeviceKb => ({
  keys: Array.from({ length: 64 }, (_, i) => rt_key(i)),
  normal_layer: Array.from({ length: 64 }, (_, i) => ({ t: 'Keyboard' as const, c: 4 + (i % 20) })),
  fn_layer: Array.from({ length: 64 }, () => ({ t: 'None' as const })),
  jitters_elimination_time: 16,
  high_reportrate: true,
  key_proof: false,
  auto_calibration: true,
  hall_filter: 2,
  max_brightness: 37,
  led_color: { red: 16, green: 32, blue: 48 },
  socd_key_pairs: [{ key1: 1, key2: 3 }],
  ...over,
});
