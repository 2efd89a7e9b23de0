#!/usr/bin/env python3
"""Names defined by two fiscal families' libraries.

Each family library (NF-e, CT-e, MDF-e, ...) is linked with the others into the
program and into test programs. A name defined by two of them is either a link
error or, for inline functions, templates and class metadata (weak definitions),
a silent choice of one definition for both: the other family then runs with a
layout or code that is not its own. This check lists every symbol defined in two
family libraries, strong or weak, that names anything a family declares itself
(a class, enumeration, namespace or alias of its headers). What both take from
the libraries below them, the standard library or Qt is the same definition by
construction and passes.

usage: SimbolosDuplicados.py NM --familia LIB[+LIB...]:SRC_DIR... --base LIB...

A family of several libraries (its code and its printouts) names them joined by "+".
"""
import os
import re
import subprocess
import sys

DECLARACAO = re.compile(r'^\s*(?:struct|class|enum\s+class|enum|namespace|using)\s+([A-Za-z_][A-Za-z0-9_]*)', re.M)
IDENTIFICADOR = re.compile(r'[A-Za-z_][A-Za-z0-9_]*')


def nomesDeclarados(pasta):
    """The names a family's headers declare at any scope."""
    nomes = set()
    for dirpath, _, arquivos in os.walk(pasta):
        for nome in arquivos:
            if nome.endswith('.h'):
                with open(os.path.join(dirpath, nome), encoding='utf-8', errors='replace') as f:
                    nomes.update(DECLARACAO.findall(f.read()))
    return nomes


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


def proprios(legivel, nomes):
    return sorted(set(IDENTIFICADOR.findall(legivel)) & nomes)


def nome(familia):
    """The file name of a family's first library."""
    return familia.split('+')[0].rsplit('/', 1)[-1]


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
    bibliotecas = [f.split(':', 1)[0] for f in familias]
    nomes = {f.split(':', 1)[0]: nomesDeclarados(f.split(':', 1)[1]) for f in familias}
    simbolos = {}
    for b in bibliotecas:
        todos = set()
        for parte in b.split('+'):
            todos |= definidos(nm, parte)
        simbolos[b] = todos - daBase
    falhas = []
    for i, a in enumerate(bibliotecas):
        for b in bibliotecas[i + 1:]:
            repetidos = sorted(simbolos[a] & simbolos[b])
            legiveis = demangle(repetidos)
            for s in repetidos:
                deles = proprios(legiveis[s], nomes[a] | nomes[b])
                if deles:
                    falhas.append('%s\n    em %s e %s (nomes das famílias: %s)'
                                  % (legiveis[s], nome(a), nome(b), ', '.join(deles)))
    for f in falhas:
        print(f)
    print('%d nome(s) definido(s) em duas bibliotecas de família' % len(falhas))
    return 1 if falhas else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
