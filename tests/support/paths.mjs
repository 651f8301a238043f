// Where the repository and the page are, for tests that read their files.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const pageDir = path.join(repoRoot, 'page');
