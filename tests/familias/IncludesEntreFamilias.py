#!/usr/bin/env python3
"""No family's code includes another family's headers, and the framework none.

The fiscal families (src/nfe, src/cte, src/mdfe) share what they have in common
through the framework (src/dfe): a helper of one family included by another
would make a second floor beside it.

usage: IncludesEntreFamilias.py SRC_DIR
"""
import os
import re
import sys

FAMILIAS = ('nfe', 'cte', 'mdfe')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([a-z]+)/')


def main(argv):
    raiz = argv[1]
    falhas = []
    for pasta in FAMILIAS + ('dfe',):
        base = os.path.join(raiz, pasta)
        proibidas = [f for f in FAMILIAS if f != pasta]
        for dirpath, _, arquivos in os.walk(base):
            for nome in arquivos:
                if not nome.endswith(('.h', '.cpp')):
                    continue
                caminho = os.path.join(dirpath, nome)
                with open(caminho, encoding='utf-8', errors='replace') as f:
                    for n, linha in enumerate(f, 1):
                        m = INCLUDE.match(linha)
                        if m and m.group(1) in proibidas:
                            falhas.append('%s:%d: %s' % (os.path.relpath(caminho, raiz), n, linha.strip()))
    for f in falhas:
        print(f)
    print('%d inclusão(ões) de outra família' % len(falhas))
    return 1 if falhas else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
