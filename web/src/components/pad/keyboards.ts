// The key area of each small pad under its own name, over the one component that draws them all.
import { defineComponent, h } from 'vue';
import type { PadFamily } from '../../flows/pad_families';
import PadKeyboard from './PadKeyboard.vue';

const named = (name: string, family: PadFamily) => defineComponent({ name, setup: () => () => h(PadKeyboard, { family }) });

export const KeyboardV2 = named('KeyboardV2', '4k');
export const KeyboardV2SE = named('KeyboardV2SE', '3k');
export const KeyboardV21SE = named('KeyboardV21SE', '21se');
