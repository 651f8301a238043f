// The whole page of a bench: the test server of the build named by BL_BUILD_DIR, headless Chromium
// and the page started in a 1600x980 view without its splash screen. close() ends both; `server` is the test server (its dialog answers, say). The page
// is served from page/, or from the folder BL_BENCH_PAGE_DIR names (an earlier version of it, to
// time it beside this one).
import { startTestServer, launchBrowser, openPage } from '../tests/browser/harness.mjs';

export async function openBenchPage() {
  const server = await startTestServer(process.env.BL_BENCH_PAGE_DIR ? { pageDir: process.env.BL_BENCH_PAGE_DIR } : {});
  const browser = await launchBrowser();
  const close = async () => { await browser.close(); await server.close(); };
  try {
    const page = await openPage(browser, server);
    await page.setViewportSize({ width: 1600, height: 980 });
    await page.evaluate(() => document.getElementById('splash-screen')?.remove());
    return { page, browser, server, close };
  } catch (e) {
    await close();
    throw e;
  }
}
