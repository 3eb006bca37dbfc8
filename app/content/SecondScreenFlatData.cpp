/*
 * Gives the type system each member of the tale card's record under the member's own name; a
 * member added to the class stays unknown to it until it is listed here too.
 */
#include "app/content/SecondScreenFlatData.h"

#include "engine/core/TypeBuilder.h"

void SecondScreenFlatData::Describe(engine::TypeBuilder<SecondScreenFlatData>& t) {
  t.Field("id", &SecondScreenFlatData::id)
      .Field("title", &SecondScreenFlatData::title)
      .Field("description", &SecondScreenFlatData::description)
      .Field("time", &SecondScreenFlatData::time)
      .Field("figuresCount", &SecondScreenFlatData::figuresCount)
      .Field("playersCount", &SecondScreenFlatData::playersCount)
      .Field("buttonsColor", &SecondScreenFlatData::buttonsColor)
      .Field("charactersPreview", &SecondScreenFlatData::charactersPreview)
      .Field("top", &SecondScreenFlatData::top);
}

ENGINE_REGISTER_TYPE(SecondScreenFlatData);
