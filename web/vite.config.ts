import { defineConfig } from 'vitest/config';
import vue from '@vitejs/plugin-vue';

// The program embeds exactly four files under fixed names (index.html, one script, one style sheet,
// favicon.ico), so the build makes one script chunk and one style sheet and names them so.
export default defineConfig({
  plugins: [vue()],
  base: './',
  build: {
    target: 'es2022',
    cssCodeSplit: false,
    modulePreload: false,
    assetsInlineLimit: 100_000_000,
    rollupOptions: {
      output: {
        inlineDynamicImports: true,
        entryFileNames: 'assets/index-CSvCVSWi.js',
        assetFileNames: (info) =>
          (info.names ?? []).some((n) => n.endsWith('.css'))
            ? 'assets/index-B7sN49b7.css'
            : 'assets/[name]-[hash][extname]',
      },
    },
  },
  test: {
    environment: 'node',
    include: ['src/**/*.test.ts'],
  },
});
