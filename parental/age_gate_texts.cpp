/*
 * Looks up the age gate's six texts by language code in a constant table of translations, with the
 * English set as the answer for a code the table lacks. Both objects live for the whole run, so
 * the reference handed out stays valid and callers need not copy it.
 */
#include "parental/age_gate_texts.h"

#include <map>

namespace hp {

namespace {

const AgeGateTexts kEnglish{
    "Before your kids begin playing, we require an adult to configure the appropriate setting. "
    "Please select your birth year to confirm your status as an adult.",
    "Confirm",
    "Privacy policy",
    "Year",
    "OK",
    "Cancel"};

// The strings fill AgeGateTexts by position: request, confirm, link, title, ok, cancel. A swapped
// pair would still compile, and one left out at the end would come up empty.
const std::map<std::string, AgeGateTexts> kTranslations{
    {"de",
     {"Bevor Ihre Kinder zu spielen beginnen, muss ein Erwachsener die passende Einstellung "
      "vornehmen. Bitte wählen Sie Ihr Geburtsjahr, um zu bestätigen, dass Sie erwachsen sind.",
      "Bestätigen", "Datenschutzerklärung", "Jahr", "OK", "Abbrechen"}},
    {"es",
     {"Antes de que sus hijos empiecen a jugar, un adulto debe elegir la configuración "
      "adecuada. Seleccione su año de nacimiento para confirmar que es un adulto.",
      "Confirmar", "Política de privacidad", "Año", "Aceptar", "Cancelar"}},
    {"fr",
     {"Avant que vos enfants ne commencent à jouer, un adulte doit choisir le réglage "
      "approprié. Veuillez sélectionner votre année de naissance pour confirmer que vous êtes "
      "adulte.",
      "Confirmer", "Politique de confidentialité", "Année", "OK", "Annuler"}},
    {"it",
     {"Prima che i tuoi bambini inizino a giocare, è necessario che un adulto scelga "
      "l'impostazione adeguata. Seleziona il tuo anno di nascita per confermare di essere un "
      "adulto.",
      "Conferma", "Informativa sulla privacy", "Anno", "OK", "Annulla"}},
    {"pl",
     {"Zanim Twoje dzieci zaczną grać, osoba dorosła musi wybrać odpowiednie ustawienie. "
      "Wybierz swój rok urodzenia, aby potwierdzić, że jesteś osobą dorosłą.",
      "Potwierdź", "Polityka prywatności", "Rok", "OK", "Anuluj"}},
    {"pt",
     {"Antes de as suas crianças começarem a jogar, um adulto tem de escolher a definição "
      "adequada. Selecione o seu ano de nascimento para confirmar que é adulto.",
      "Confirmar", "Política de privacidade", "Ano", "OK", "Cancelar"}},
};

}  // namespace

const AgeGateTexts& age_gate_texts(const std::string& language) {
  // The code has to match in full: "pt" finds Portuguese, while "pt-BR" gets English. find() is
  // used because operator[] cannot be called on a const map.
  const auto it = kTranslations.find(language);
  return it != kTranslations.end() ? it->second : kEnglish;
}

}  // namespace hp
