// Runs the Khronos glTF validator on one .glb or .gltf file and prints its
// report summary (and every message, if any) as JSON.
// Exit status: 0 no errors and no warnings, 1 errors or warnings, 2 unusable.
//   node tools/node/validate_gltf.js FILE
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

const file = process.argv[2];
if (!file) {
  console.error('usage: node validate_gltf.js FILE');
  process.exit(2);
}

let bytes;
try {
  bytes = new Uint8Array(fs.readFileSync(file));
} catch (e) {
  console.error(`validate_gltf: cannot read ${file}: ${e.message}`);
  process.exit(2);
}

validator
  .validateBytes(bytes, {
    uri: path.basename(file),
    maxIssues: 0,
    externalResourceFunction: (uri) =>
      new Promise((resolve, reject) => {
        fs.readFile(path.join(path.dirname(file), decodeURIComponent(uri)), (err, data) =>
          err ? reject(err.toString()) : resolve(new Uint8Array(data)));
      }),
  })
  .then((report) => {
    const issues = report.issues;
    const summary = {
      file: path.basename(file),
      errors: issues.numErrors,
      warnings: issues.numWarnings,
      infos: issues.numInfos,
      hints: issues.numHints,
      info: report.info,
    };
    const shown = issues.messages.filter((m) => m.severity <= 1);
    console.log(JSON.stringify({ summary, messages: shown.length ? shown : issues.messages.slice(0, 20) }, null, 1));
    process.exit(issues.numErrors === 0 && issues.numWarnings === 0 ? 0 : 1);
  })
  .catch((e) => {
    console.error(`validate_gltf: validator failed: ${e}`);
    process.exit(2);
  });
