#!/usr/bin/env python3
"""Names defined by two fiscal families' libraries.

Each family library (NF-e, CT-e, MDF-e, ...) is linked with the others into the
program and into test programs. A name defined by two of them is either a link
error or, for inline functions, templates and class metadata (weak definitions),
a silent choice of one definition for both: the other family then runs with a
layout or code that is not its own. This check lists every symbol defined in two
family libraries, strong or weak, except what both take from the libraries below
them or from the standard and Qt headers (the same definition by construction).

usage: SimbolosDuplicados.py NM --familia LIB... --base LIB...
"""
import subprocess
import sys

PREFIXOS_COMUNS = ('std::', '__gnu_cxx::', '__cxx', 'operator new', 'operator delete', 'Q', 'q', '__',
                   'non-virtual thunk to Q', 'virtual thunk to Q')
METADADOS = ('vtable for ', 'typeinfo for ', 'typeinfo name for ', 'VTT for ', 'guard variable for ',
             'construction vtable for ')


def definidos(nm, biblioteca):
    saida = subprocess.run([nm, '--defined-only', '-P', biblioteca], check=True, capture_output=True,
                           text=True).stdout
    r = set()
    for linha in saida.splitlines():
        partes = linha.split()
        # "name type value size"; archive member headers are "lib.a[obj.o]:"
        # Global definitions only: code, data, read-only data, weak and unique ones.
        if len(partes) >= 2 and not partes[0].endswith(':') and partes[1] in ('T', 'D', 'B', 'R', 'W', 'V', 'u', 'C'):
            r.add(partes[0])
    return r


def demangle(nomes):
    if not nomes:
        return {}
    entrada = '\n'.join(nomes)
    saida = subprocess.run(['c++filt'], input=entrada, check=True, capture_output=True, text=True).stdout
    return dict(zip(nomes, saida.splitlines()))


def comum(nome):
    for m in METADADOS:
        if nome.startswith(m):
            nome = nome[len(m):]
    return nome.startswith(PREFIXOS_COMUNS) and 'cte::' not in nome and 'mdfe::' not in nome and 'nfe::' not in nome


def main(argv):
    nm = argv[1]
    familias, base, lista = [], [], None
    for a in argv[2:]:
        if a == '--familia':
            lista = familias
        elif a == '--base':
            lista = base
        else:
            lista.append(a)
    if len(familias) < 2:
        print('são precisas ao menos duas bibliotecas de família', file=sys.stderr)
        return 2
    daBase = set()
    for b in base:
        daBase |= definidos(nm, b)
    simbolos = {f: definidos(nm, f) - daBase for f in familias}
    falhas = []
    for i, a in enumerate(familias):
        for b in familias[i + 1:]:
            repetidos = sorted(simbolos[a] & simbolos[b])
            legiveis = demangle(repetidos)
            for s in repetidos:
                if not comum(legiveis[s]):
                    falhas.append('%s\n    em %s e %s' % (legiveis[s], a.rsplit('/', 1)[-1], b.rsplit('/', 1)[-1]))
    for f in falhas:
        print(f)
    print('%d nome(s) definido(s) em duas bibliotecas de família' % len(falhas))
    return 1 if falhas else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
