// Validates glTF files with the Khronos validator in one node process:
//   node validate.js FILE...
// Prints one line per file: "<errors> <warnings> FILE", then one indented line per error or
// warning ("  E CODE pointer: message"). Exits 0 when every file has neither, 1 otherwise, 2 when
// a file cannot be read.
'use strict';
const fs = require('fs');
const validator = require('gltf-validator');

async function main(files) {
    let clean = true;
    for (const file of files) {
        let bytes;
        try {
            bytes = new Uint8Array(fs.readFileSync(file));
        } catch (e) {
            console.log(`cannot read ${file}: ${e.message}`);
            process.exitCode = 2;
            return;
        }
        const report = await validator.validateBytes(bytes, {
            uri: file,
            maxIssues: 50,
            externalResourceFunction: () => Promise.reject(new Error('no external resources')),
        });
        const issues = report.issues;
        console.log(`${issues.numErrors} ${issues.numWarnings} ${file}`);
        for (const m of issues.messages) {
            if (m.severity > 1) continue;
            console.log(`  ${m.severity === 0 ? 'E' : 'W'} ${m.code} ${m.pointer || ''}: ${m.message}`);
        }
        if (issues.numErrors > 0 || issues.numWarnings > 0) clean = false;
    }
    process.exitCode = clean ? 0 : 1;
}

main(process.argv.slice(2));
