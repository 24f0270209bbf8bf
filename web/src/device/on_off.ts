// The interface's two-valued value behind every on/off selector.
export const OnOff = { Off: 0, On: 1 } as const;
export type OnOff = (typeof OnOff)[keyof typeof OnOff];

export const on_off = (flag: boolean): OnOff => (flag ? OnOff.On : OnOff.Off);
export const is_on = (value: OnOff): boolean => value === OnOff.On;
