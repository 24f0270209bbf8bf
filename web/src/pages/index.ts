// The page of each device family, shown by the view switch while a device of that family is
// connected outside developer mode.
import type { Component } from 'vue';
import type { Family } from '../device/families';
import KeyboardSettings from './KeyboardSettings.vue';
import SettingsV2 from './SettingsV2.vue';
import SettingsV21SE from './SettingsV21SE.vue';
import SettingsV2SE from './SettingsV2SE.vue';

export const FAMILY_PAGES: Record<Family, Component> = {
  '4k': SettingsV2,
  '3k': SettingsV2SE,
  kb: KeyboardSettings,
  '21se': SettingsV21SE,
};
