// The small pads' lighting modes, the lists each pad offers, and the controls of the 4-key pad's
// lighting tab with the modes that show them. The names exist only in the interface; the devices
// keep the numbers.
import type { Light4k } from '../client/types';
import type { Mirrors } from './mirrors';

export const LightingMode = {
  Off: 0,
  Calibration: 1,
  Error: 2,
  Solid: 3,
  RainbowMode: 4,
  RainbowFlowMode: 5,
  PressRadianceMode: 6,
  BreatheGlowMode: 7,
  BreatheGlowAsyncMode: 8,
  RainDropMode: 9,
  TapToGlowMode: 10,
  SpeedLightMode: 11,
} as const;
export type LightingMode = (typeof LightingMode)[keyof typeof LightingMode];

const M = LightingMode;

/** Message keys of the modes a user may choose; Calibration and Error are never offered. */
export const MODE_LABELS: Partial<Record<LightingMode, string>> = {
  [M.Off]: 'off',
  [M.Solid]: 'solid',
  [M.RainbowMode]: 'rainbow_gradient_switch',
  [M.RainbowFlowMode]: 'rainbow_flow',
  [M.PressRadianceMode]: 'ya-gan-mo-shi',
  [M.BreatheGlowMode]: 'rainbow_breath_sync',
  [M.BreatheGlowAsyncMode]: 'rainbow_breath_switch',
  [M.RainDropMode]: 'rain_drop',
  [M.TapToGlowMode]: 'press_and_light',
  [M.SpeedLightMode]: 'speed_press',
};

/** The 4-key pad's active and sleep mode selects. */
export const MODES_4K: readonly LightingMode[] = [
  M.Off,
  M.Solid,
  M.RainbowMode,
  M.RainbowFlowMode,
  M.PressRadianceMode,
  M.BreatheGlowMode,
  M.BreatheGlowAsyncMode,
  M.RainDropMode,
  M.TapToGlowMode,
  M.SpeedLightMode,
];

/** The SE v2.1 pad's mode select: the 4-key list without the speedometer. */
export const MODES_21SE: readonly LightingMode[] = MODES_4K.filter((m) => m !== M.SpeedLightMode);

/** The menu of the 4-key pad's lighting tab, which only chooses the parameters shown. */
export const BROWSE_MENU: readonly LightingMode[] = [
  M.Solid,
  M.RainbowMode,
  M.RainbowFlowMode,
  M.BreatheGlowAsyncMode,
  M.RainDropMode,
  M.TapToGlowMode,
  M.SpeedLightMode,
];

const WITHOUT_KEY_COLOURS: readonly number[] = [
  M.Off,
  M.RainbowMode,
  M.RainbowFlowMode,
  M.BreatheGlowMode,
  M.BreatheGlowAsyncMode,
  M.RainDropMode,
];

/** Whether the four key colours are shown while `mode` is browsed. */
export function shows_key_colours(mode: number): boolean {
  return !WITHOUT_KEY_COLOURS.includes(mode);
}

/** Where a control's value lives: a mirror in interface units, or a field of the light record. */
export type ControlTarget =
  | { mirror: 'led_colors'; index: number }
  | { mirror: keyof Pick<Mirrors, 'max_brightness' | 'high_speed_color' | 'low_speed_color' | 'is_flow_delay' | 'random_color_mode' | 'change_color_when_pressed'> }
  | { light: keyof Light4k };

export interface LightControl {
  /** Names the control on the page (class name). */
  id: string;
  label: string;
  label_params?: Record<string, string>;
  /** Columns of 20. */
  span: number;
  kind: 'colour' | 'slider' | 'on_off';
  target: ControlTarget;
  min?: number;
  max?: number;
  step?: number;
  shown(mode: number): boolean;
}

const breathing = (mode: number) => mode === M.BreatheGlowMode || mode === M.BreatheGlowAsyncMode;
const only = (wanted: LightingMode) => (mode: number) => mode === wanted;
const slider = (id: string, label: string, span: number, field: keyof Light4k, min: number, max: number, step: number, shown: (mode: number) => boolean): LightControl => ({
  id,
  label,
  span,
  kind: 'slider',
  target: { light: field },
  min,
  max,
  step,
  shown,
});

/** The lighting tab's controls in the order drawn. */
export const LIGHT_CONTROLS: readonly LightControl[] = [
  ...[0, 1, 2, 3].map<LightControl>((index) => ({
    id: `led-color-${index}`,
    label: 'led_color_num',
    label_params: { num: `K${index + 1}` },
    span: 5,
    kind: 'colour',
    target: { mirror: 'led_colors', index },
    shown: shows_key_colours,
  })),
  {
    id: 'max-brightness',
    label: 'maximum_brightness',
    span: 20,
    kind: 'slider',
    target: { mirror: 'max_brightness' },
    min: 1,
    max: 100,
    step: 1,
    shown: (mode) => mode !== M.Off,
  },
  slider('max-keep-time', 'breath_maximum_light_duration', 10, 'max_keep_time', 0, 1000, 1, breathing),
  slider('min-keep-time', 'breath_minimum_light_duration', 10, 'min_keep_time', 0, 1000, 1, breathing),
  slider('breathing-speed', 'breath_speed', 20, 'breathing_speed', 0, 20, 1, breathing),
  slider('rainbow-speed', 'rainbow_light_switching_speed', 20, 'rainbow_speed', 1, 30, 1, only(M.RainbowMode)),
  slider('rainbow-flow-speed', 'rainbow_light_switching_step', 10, 'rainbow_flow_speed', 10, 500, 10, only(M.RainbowFlowMode)),
  slider('color-change-rate', 'color_change_rate', 10, 'color_change_rate', 1, 10, 1, only(M.RainbowFlowMode)),
  { id: 'is-flow-delay', label: 'delay_process', span: 10, kind: 'on_off', target: { mirror: 'is_flow_delay' }, shown: only(M.RainbowFlowMode) },
  slider('tap-to-glow-speed', 'press_light_duration', 20, 'tap_to_glow_speed', 1, 40, 1, only(M.TapToGlowMode)),
  { id: 'random-color-mode', label: 'random_color_mode', span: 10, kind: 'on_off', target: { mirror: 'random_color_mode' }, shown: only(M.TapToGlowMode) },
  {
    id: 'change-color-when-pressed',
    label: 'change_color_when_pressed',
    span: 10,
    kind: 'on_off',
    target: { mirror: 'change_color_when_pressed' },
    shown: only(M.TapToGlowMode),
  },
  { id: 'high-speed-color', label: 'speed_press_high_color', span: 10, kind: 'colour', target: { mirror: 'high_speed_color' }, shown: only(M.SpeedLightMode) },
  { id: 'low-speed-color', label: 'speed_press_low_color', span: 10, kind: 'colour', target: { mirror: 'low_speed_color' }, shown: only(M.SpeedLightMode) },
  slider('increase-difficulty', 'speed_press_difficulty', 20, 'increase_difficulty', 1, 40, 1, only(M.SpeedLightMode)),
  slider('rain-drop-speed', 'speed', 10, 'rain_drop_speed', 1, 40, 1, only(M.RainDropMode)),
  slider('random-rain-chance', 'random_rain_chance', 10, 'random_rain_chance', 10, 1000, 10, only(M.RainDropMode)),
];

/** The controls shown while `mode` is browsed, by id, in the order drawn. */
export function shown_controls(mode: number): string[] {
  return LIGHT_CONTROLS.filter((c) => c.shown(mode)).map((c) => c.id);
}
