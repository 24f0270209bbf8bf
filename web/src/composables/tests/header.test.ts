import { createPinia } from 'pinia';
import { describe, expect, it, vi } from 'vitest';
import { createSSRApp, defineComponent, h } from 'vue';
import { renderToString } from 'vue/server-renderer';
import { useMainStore } from '../../stores/main';
import { useHeader } from '../useHeader';

// The header's dialogs and toasts need the UI kit's providers, which this test does not draw.
vi.mock('../useUi', () => ({ useUi: () => ({ ask: async () => false, warn: () => {}, clear_notices: () => {} }) }));

describe('the header', () => {
  it('says "Device not connected" as soon as it is set up, before the start has read the settings', async () => {
    const pinia = createPinia();
    const Header = defineComponent({
      setup() {
        const { main } = useHeader();
        return () => h('span', main.status_str);
      },
    });
    const html = await renderToString(createSSRApp(Header).use(pinia));
    expect(html).toBe('<span>Device not connected</span>');
    expect(useMainStore(pinia).status_str).toBe('Device not connected');
  });
});
