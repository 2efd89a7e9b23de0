#!/usr/bin/python3
# Check digit (modulo 11, weights 2..9 from the right) of a 43-digit access-key body,
# written apart from the program so a test can compare the two.
import sys

corpo = sys.argv[1]
if len(corpo) != 43 or not corpo.isdigit():
    sys.exit("corpo de chave inválido")
soma = 0
peso = 2
for c in reversed(corpo):
    soma += int(c) * peso
    peso = 2 if peso == 9 else peso + 1
resto = soma % 11
print(0 if resto < 2 else 11 - resto)
