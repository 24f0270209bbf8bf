// The values whose unit or form differs between the interface and the device. Every family uses its
// own subset; the pages bind their controls to these and not to the configuration's own fields.
import { OnOff } from './on_off';

export interface Mirrors {
  /** Colour texts: 4 on the 4-key pad, 3 on the 3-key pads, 1 on the 64-key keyboard. */
  led_colors: string[];
  low_speed_color: string | undefined;
  high_speed_color: string | undefined;
  /** Percent. */
  max_brightness: number;
  /** Milliseconds, fractions allowed. */
  jitters_elimination_time: number;
  continuous_report: OnOff;
  kalman_filter: OnOff;
  /** The 4-key pad's `enable_hs`; the 64-key keyboard's `high_reportrate`. */
  enable_hs: OnOff;
  change_color_when_pressed: OnOff;
  random_color_mode: OnOff;
  is_flow_delay: OnOff;
  /** The SE v2 pad's lighting on or off. */
  enable_light: OnOff;
  key_proof: OnOff;
  auto_calibration: OnOff;
  /** 0 off, 1 low, 2 high, 3 the latency level. */
  hall_filter: number;
}

export type FlagMirror =
  | 'continuous_report'
  | 'kalman_filter'
  | 'enable_hs'
  | 'change_color_when_pressed'
  | 'random_color_mode'
  | 'is_flow_delay'
  | 'key_proof'
  | 'auto_calibration';

export function initial_mirrors(): Mirrors {
  return {
    led_colors: [],
    low_speed_color: undefined,
    high_speed_color: undefined,
    max_brightness: 0,
    jitters_elimination_time: 0,
    continuous_report: OnOff.Off,
    kalman_filter: OnOff.Off,
    enable_hs: OnOff.Off,
    change_color_when_pressed: OnOff.Off,
    random_color_mode: OnOff.Off,
    is_flow_delay: OnOff.Off,
    enable_light: OnOff.Off,
    key_proof: OnOff.Off,
    auto_calibration: OnOff.Off,
    hall_filter: 0,
  };
}
