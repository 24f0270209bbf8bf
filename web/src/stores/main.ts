// The application-wide interface state and the user's settings, kept in two store files.
import { defineStore } from 'pinia';
import { ref } from 'vue';
import type { DeviceInfoSerdi, DevicePreset, Version } from '../client/types';
import { OnOff } from '../device/on_off';
import { START_LANGUAGE, isLanguageCode, setLanguage, type LanguageCode } from '../i18n';
import { Store } from '../platform';

export type StatusKind = 'default' | 'success' | 'warning' | 'error';

export const SETTINGS_FILE = '.settings.dat';
export const PRESETS_FILE = '.device.presets.dat';

/** Runs `first`, then `second` even when `first` failed; fails with the first failure. */
async function both(first: () => Promise<void>, second: () => Promise<void>): Promise<void> {
  let failure: { e: unknown } | undefined;
  try {
    await first();
  } catch (e) {
    failure = { e };
  }
  try {
    await second();
  } catch (e) {
    failure ??= { e };
  }
  if (failure) throw failure.e;
}

/** Opens a store file on first use; a failed open is tried again on the next use. */
function lazy_store(name: string): () => Promise<Store> {
  let opened: Promise<Store> | undefined;
  return () => {
    opened ??= Store.load(name).catch((e: unknown) => {
      opened = undefined;
      throw e;
    });
    return opened;
  };
}

export const useMainStore = defineStore('main', () => {
  const status = ref<StatusKind>();
  const status_str = ref('');
  const lang = ref<LanguageCode>(START_LANGUAGE);
  const refreshing_devices = ref(false);
  const refreshing_device_list = ref(false);
  const loading = ref(false);
  const iap_connected = ref(false);
  const version_info = ref<Version[]>();
  const latest_firmware_download_url = ref<string | null>(null);
  const need_update_firmware = ref(false);
  const developer_mode = ref(false);
  const debug_mode = ref(false);
  const can_sync = ref(false);
  const need_check = ref(false);
  const bottom_dz_available = ref<OnOff>(OnOff.Off);
  const device_list = ref<DeviceInfoSerdi[]>([]);
  const firmware_versions = ref<Record<string, string[]>>({});
  const presets = ref<DevicePreset[]>([]);
  const app_store = lazy_store(SETTINGS_FILE);
  const device_presets_store = lazy_store(PRESETS_FILE);
  // The stored presets are written back only once they have been read, so that a file that could
  // not be read is never replaced by an empty list.
  let presets_read = false;

  function setLang(code: unknown): boolean {
    if (!isLanguageCode(code) || !setLanguage(code)) return false;
    lang.value = code;
    return true;
  }

  async function load_settings(): Promise<void> {
    const settings = await app_store();
    const language = await settings.get('language');
    if (typeof language === 'string' && language !== '') setLang(language);
    bottom_dz_available.value = (await settings.get('bottom_dz_available')) === true ? OnOff.On : OnOff.Off;
  }

  async function load_presets(): Promise<void> {
    const file = await device_presets_store();
    const stored = await file.get('presets');
    if (stored !== undefined && !Array.isArray(stored)) {
      // Not a list: keep it aside in the same file before the list is written over it.
      await file.set(`presets.damaged-${new Date().toISOString()}`, stored);
    }
    presets.value = Array.isArray(stored) ? (stored as DevicePreset[]) : [];
    presets_read = true;
  }

  async function save_settings(): Promise<void> {
    const settings = await app_store();
    await settings.set('language', lang.value);
    await settings.set('bottom_dz_available', bottom_dz_available.value === OnOff.On);
    await settings.save();
  }

  async function save_presets(): Promise<void> {
    if (!presets_read) return;
    const file = await device_presets_store();
    await file.set('presets', presets.value);
    await file.save();
  }

  /** Reads both store files; one that fails does not keep the other from being read. */
  async function load(): Promise<void> {
    await both(load_settings, load_presets);
  }

  /** Writes both store files, the settings first. */
  async function save(): Promise<void> {
    await both(save_settings, save_presets);
  }

  // The catalogue's language starts with the store's; the web view's language decides until a stored
  // choice is loaded.
  setLang(lang.value);
  if (typeof navigator !== 'undefined' && navigator.language === 'zh-CN') setLang('zh');

  return {
    status,
    status_str,
    lang,
    refreshing_devices,
    refreshing_device_list,
    loading,
    iap_connected,
    version_info,
    latest_firmware_download_url,
    need_update_firmware,
    developer_mode,
    debug_mode,
    can_sync,
    need_check,
    bottom_dz_available,
    device_list,
    firmware_versions,
    presets,
    app_store,
    device_presets_store,
    setLang,
    load,
    save,
  };
});
