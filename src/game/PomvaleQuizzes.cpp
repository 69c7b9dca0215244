/*
 * Builds the French quiz for an animal number. quizzFor checks the number, then pairs the animal's
 * title with the result of that animal's own builder function; the builder passes literal texts
 * through question(), which turns them into question objects. No state is kept between calls, so
 * the caller owns the quiz it gets and may change it freely. The right answer is stated twice, by
 * position and by the "(r)" in its text, and the two must be edited together.
 */
#include "game/PomvaleQuizzes.h"

#include <initializer_list>

#include "game/AnimalTypes.h"

namespace game {

namespace {

// One question: its text, its answers as shown, and which one is right (from 1).
struct QuestionText {
  // Neither the pointer nor the list below owns what it refers to. The builders therefore write
  // each QuestionText straight into the call of question(), where the answers live long enough to
  // be read.
  const char* question;
  std::initializer_list<const char*> answers;
  // A position, not an answer number: 0 or a value past the last answer would leave the question
  // with no right answer.
  std::uint32_t right;
};

// Adds the answers in the order written, numbering them from 0.
InfoPanQuestionSettObj question(const QuestionText& text) {
  InfoPanQuestionSettObj q(text.question);
  std::uint32_t num = 0;
  for (const char* answer : text.answers) {
    // The + 1 bridges the two countings. With right = 3 and three answers, num runs 0, 1, 2 and
    // only the last gives 2 + 1 == 3. The flag comes from this test alone; the "(r)" in the text
    // is not looked at.
    q.toAddAnswer({num, answer, num + 1 == text.right});
    ++num;
  }
  return q;
}

// The longest quiz, seven questions against five for the others. Its right answer is the last one
// throughout.
std::vector<InfoPanQuestionSettObj> hippoQuestions() {
  return {
      question(
          {"Combien de temps vit un hippopotame ?", {"10 ans", "100 ans", "40 à 50 ans (r)"}, 3}),
      question(
          {"Que mange l’hippopotame ?", {"Des poissons", "De la viande", "De l’herbe (r)"}, 3}),
      question({"Où l’hippopotame passe-t-il ses journées ?",
                {"Dans les arbres", "Dans le désert", "Dans l’eau (r)"},
                3}),
      question(
          {"Combien pèse un hippopotame adulte ?", {"50 kg", "300 kg", "1 500 à 3 000 kg (r)"}, 3}),
      question({"Sur quel continent vit l’hippopotame sauvage ?",
                {"En Asie", "En Amérique", "En Afrique (r)"},
                3}),
      question({"Combien de temps l’hippopotame reste-t-il sous l’eau ?",
                {"10 secondes", "Une heure", "5 minutes environ (r)"},
                3}),
      question(
          {"À quelle vitesse court un hippopotame ?", {"5 km/h", "100 km/h", "30 km/h (r)"}, 3}),
  };
}

// Two questions here have just two answers, so code that uses a quiz can't count on three. For
// "Non (r)" right is 2, which marks answer number 1.
std::vector<InfoPanQuestionSettObj> lamaQuestions() {
  return {
      question({"Où vivent les lamas ?",
                {"Dans la jungle", "Sur la banquise", "Dans les montagnes des Andes (r)"},
                3}),
      question({"Combien de temps vit un lama ?", {"5 ans", "60 ans", "15 à 25 ans (r)"}, 3}),
      question({"Le lama mange-t-il de l’herbe ?", {"Oui (r)", "Non"}, 1}),
      question({"Le lama mange-t-il de la viande ?", {"Oui", "Non (r)"}, 2}),
      question({"Que fait un lama fâché ?", {"Il crache (r)", "Il aboie", "Il vole"}, 1}),
  };
}

// One question calls the animal by its name, NARY, so that text has to follow if the name changes.
std::vector<InfoPanQuestionSettObj> lemurQuestions() {
  return {
      question(
          {"Sur quelle île vit le lémurien ?", {"En Islande", "À Madagascar (r)", "Au Japon"}, 2}),
      question({"Que mange surtout le lémurien ?",
                {"Des fruits et des feuilles (r)", "Des poissons", "De la viande"},
                1}),
      question({"Comment est la queue du lémurien catta ?",
                {"Rayée noir et blanc (r)", "Toute rose", "Très courte"},
                1}),
      question({"Combien pèse NARY, le lémurien catta ?", {"2 à 3,5 kg (r)", "20 kg", "200 g"}, 1}),
      question({"Comment vivent les lémuriens catta ?",
                {"En groupe, avec leur famille (r)", "Toujours seuls", "Sous la terre"},
                1}),
  };
}

// Reordering answers means changing the trailing number too: the savanna question has 1, the
// others 3.
std::vector<InfoPanQuestionSettObj> giraffeQuestions() {
  return {
      question({"Quelle est la taille d’une girafe adulte ?",
                {"1 mètre", "2 mètres", "4 à 5 mètres (r)"},
                3}),
      question({"Que mange la girafe ?",
                {"Des poissons", "Des insectes", "Des feuilles d’acacia (r)"},
                3}),
      question({"Où vit la girafe ?",
                {"Dans la savane africaine (r)", "Sur la banquise", "Dans la mer"},
                1}),
      question({"Combien pèse une girafe adulte ?", {"50 kg", "100 kg", "800 à 1 200 kg (r)"}, 3}),
      question({"À quelle vitesse court une girafe ?",
                {"5 km/h", "200 km/h", "Jusqu’à 55 km/h (r)"},
                3}),
  };
}

std::vector<InfoPanQuestionSettObj> gazelleQuestions() {
  return {
      question({"À quelle vitesse court une gazelle ?",
                {"Jusqu’à 80 km/h  (r)", "10 km/h", "300 km/h"},
                1}),
      question({"Que mange la gazelle ?",
                {"De l’herbe et des feuilles (r)", "Des souris", "Des poissons"},
                1}),
      question({"Où vit la gazelle dama ?",
                {"Dans le désert du Sahara  (r)", "Sur la banquise", "Dans la mer"},
                1}),
      question({"Combien pèse une gazelle dama ?", {"40 à 75 kg (r)", "5 kg", "500 kg"}, 1}),
      question({"Comment vivent les gazelles ?",
                {"En troupeau (r)", "Toujours seules", "Sous la terre"},
                1}),
  };
}

std::vector<InfoPanQuestionSettObj> lionQuestions() {
  return {
      question({"Combien d’heures dort un lion par jour ?",
                {"Jusqu’à 20 heures (r)", "1 heure", "Jamais"},
                1}),
      question({"Que mange le lion ?", {"De la viande (r)", "Des carottes", "De l’herbe"}, 1}),
      question({"Comment s’appelle un groupe de lions ?",
                {"Une troupe (r)", "Un essaim", "Une ruche"},
                1}),
      question({"Combien pèse un lion adulte ?", {"150 à 250 kg (r)", "5 kg", "2 000 kg"}, 1}),
      question({"Où vit le lion ?",
                {"Dans la savane d’Afrique (r)", "Sur la banquise", "Dans la mer"},
                1}),
  };
}

}  // namespace

// Returns by value, calling only the chosen animal's builder.
AnimalQuizz quizzFor(std::uint32_t animal) {
  using Build = std::vector<InfoPanQuestionSettObj> (*)();
  // The order is the animal number, the same index that picks the title: 0 is the hippo, 2 the
  // lemur, 5 the lion. A new animal needs its builder at its own number; an entry left out at the
  // end would be a null pointer, and calling it would crash.
  static constexpr Build kByAnimal[AnimalTypes::ANIMALS_NUM] = {hippoQuestions,   lamaQuestions,
                                                                lemurQuestions,   giraffeQuestions,
                                                                gazelleQuestions, lionQuestions};
  // Must come before both lookups. The number is unsigned, so a negative value converted to it is
  // huge and also ends here, with an empty title and no questions.
  if (animal >= AnimalTypes::ANIMALS_NUM) return {};
  return {AnimalTypes::QUIZ_TITLE_BY_NUM[animal], kByAnimal[animal]()};
}

}  // namespace game
