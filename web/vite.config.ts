import { loadEnv } from 'vite';
import { defineConfig } from 'vitest/config';
import vue from '@vitejs/plugin-vue';

// The maker's site comes from the build setting that the core's update question uses too (the CMake
// build passes it); unit tests run with a stand-in.
function maker_site(command: 'build' | 'serve', mode: string): string {
  const site = loadEnv(mode, '.', 'BRINVEX_').BRINVEX_MAKER_SITE;
  if (site) return site;
  if (command === 'build') throw new Error('BRINVEX_MAKER_SITE is not set: build the page through CMake, or set it');
  return 'https://maker.test/';
}

// The program embeds exactly four files under fixed names (index.html, one script, one style sheet,
// favicon.ico), so the build makes one script chunk and one style sheet and names them so.
export default defineConfig(({ command, mode }) => ({
  plugins: [vue()],
  define: { __BRINVEX_MAKER_SITE__: JSON.stringify(maker_site(command, mode)) },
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
}));
