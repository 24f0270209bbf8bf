import { createI18n } from 'vue-i18n';

export const i18n = createI18n({
  legacy: false,
  locale: 'en',
  fallbackLocale: 'zh',
  messages: {
    en: { device_disconnected: 'Device not connected', no_device: 'Please connect the device first' },
    zh: { device_disconnected: '设备未连接', no_device: '请先连接设备' },
  },
});
